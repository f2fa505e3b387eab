#include "platform/kit/ScreenDriver.h"

#include "platform/kit/NavigationStack.h"
#include "platform/kit/TextTargetSource.h"
#include "platform/kit/Window.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTabBar>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QTimer>
#include <QWindow>

namespace {

constexpr int kPollMs = 50;

QHash<QString, ScreenDriver::Command>& registry()
{
    static QHash<QString, ScreenDriver::Command> commands;
    return commands;
}

QString normalized(const QString& text)
{
    return text.simplified();
}

QString plainText(const QLabel* label)
{
    const QString text = label->text();
    if (label->textFormat() == Qt::PlainText)
        return text;
    if (label->textFormat() == Qt::RichText || Qt::mightBeRichText(text))
        return QTextDocumentFragment::fromHtml(text).toPlainText();
    return text;
}

// The part of `widget` not clipped by its ancestors, in `window` coordinates.
QRect visibleRect(const QWidget* widget, const QWidget* window, const QRect& local)
{
    QRect r(widget->mapTo(window, local.topLeft()), local.size());
    for (const QWidget* w = widget; w && w != window; w = w->parentWidget()) {
        const QWidget* parent = w->parentWidget();
        if (!parent)
            break;
        r &= QRect(parent->mapTo(window, QPoint(0, 0)), parent->size());
    }
    return r & window->rect();
}

struct Candidate
{
    QWidget* widget;
    QRect rect;
    QString text;
};

void collectTexts(QWidget* widget, QWidget* window, QList<Candidate>& out)
{
    auto add = [&](const QString& text, const QRect& local) {
        const QString t = normalized(text);
        if (t.isEmpty())
            return;
        const QRect r = visibleRect(widget, window, local);
        if (!r.isEmpty())
            out.append({ widget, r, t });
    };
    if (!widget->accessibleName().isEmpty())
        add(widget->accessibleName(), widget->rect());
    if (const QVariant v = widget->property("driverText"); v.isValid())
        add(v.toString(), widget->rect());
    if (auto* button = qobject_cast<QAbstractButton*>(widget))
        add(QString(button->text()).remove(QLatin1Char('&')), widget->rect());
    else if (auto* label = qobject_cast<QLabel*>(widget))
        add(plainText(label), widget->rect());
    else if (auto* edit = qobject_cast<QLineEdit*>(widget))
        add(edit->text(), widget->rect());
    if (auto* tabs = qobject_cast<QTabBar*>(widget)) {
        for (int i = 0; i < tabs->count(); ++i)
            add(tabs->tabText(i), tabs->tabRect(i));
    }
    if (auto* view = qobject_cast<QAbstractItemView*>(widget); view && view->model()) {
        QWidget* viewport = view->viewport();
        const QAbstractItemModel* model = view->model();
        for (int row = 0; row < model->rowCount(view->rootIndex()); ++row) {
            const QModelIndex index = model->index(row, 0, view->rootIndex());
            const QRect local = view->visualRect(index);
            const QString text = normalized(index.data(Qt::DisplayRole).toString());
            if (text.isEmpty() || local.isEmpty())
                continue;
            const QRect r = visibleRect(viewport, window, local);
            if (!r.isEmpty())
                out.append({ viewport, r, text });
        }
    }
    if (auto* source = dynamic_cast<const TextTargetSource*>(widget)) {
        for (const TextTargetSource::Target& target : source->textTargets())
            add(target.text, target.rect);
    }
}

QList<Candidate> candidates(QWidget* window)
{
    QList<Candidate> out;
    if (!window)
        return out;
    // findChildren walks depth first, parents before children, earlier siblings
    // first: paint order, so later candidates are drawn on top.
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (w->isWindow() || !w->isVisibleTo(window))
            continue;
        collectTexts(w, window, out);
    }
    return out;
}

bool isHittable(const Candidate& c, QWidget* window)
{
    if (!window->isVisible())
        return true; // nothing to hit-test against; take the widget's word
    const QPoint p = c.rect.center();
    QWidget* hit = window->childAt(p);
    if (!hit)
        return true;
    return hit == c.widget || c.widget->isAncestorOf(hit) || hit->isAncestorOf(c.widget);
}

bool isInteger(const QString& text)
{
    bool ok = false;
    text.toLongLong(&ok);
    return ok;
}

void pollUntilShown(QPointer<ScreenDriver> driver, const QString& text,
    const QElapsedTimer& started, int ms, ScreenDriver::Done finish)
{
    if (!driver)
        return;
    if (driver->isShowing(text)) {
        finish(DriverResult::success());
        return;
    }
    if (started.elapsed() >= ms) {
        finish(DriverResult::failure(
            QStringLiteral("\"%1\" did not show within %2 ms").arg(text).arg(ms)));
        return;
    }
    QTimer::singleShot(kPollMs, driver,
        [driver, text, started, ms, finish] { pollUntilShown(driver, text, started, ms, finish); });
}

void registerBuiltins()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    auto sync
        = [](std::function<DriverResult(ScreenDriver&, const ScreenDriver::CommandLine&)> fn) {
              return [fn](ScreenDriver& d, const ScreenDriver::CommandLine& line,
                         ScreenDriver::Done finish) { finish(fn(d, line)); };
          };
    auto& r = registry();
    r.insert(QStringLiteral("tap"), sync([](ScreenDriver& d, const auto& line) {
        return d.tap(line.args.join(QLatin1Char(' ')));
    }));
    r.insert(QStringLiteral("tapat"), sync([](ScreenDriver& d, const auto& line) {
        bool okX = false;
        bool okY = false;
        const int x = line.args.value(0).toInt(&okX);
        const int y = line.args.value(1).toInt(&okY);
        if (line.args.size() != 2 || !okX || !okY)
            return DriverResult::failure(QStringLiteral("usage: tapat X Y"));
        return d.tapAt(QPoint(x, y));
    }));
    r.insert(QStringLiteral("type"), sync([](ScreenDriver& d, const auto& line) {
        return d.type(line.args.join(QLatin1Char(' ')));
    }));
    r.insert(QStringLiteral("focus"), sync([](ScreenDriver& d, const auto& line) {
        return d.focus(line.args.join(QLatin1Char(' ')));
    }));
    r.insert(QStringLiteral("back"), sync([](ScreenDriver& d, const auto&) { return d.back(); }));
    r.insert(QStringLiteral("shot"),
        sync([](ScreenDriver& d, const auto& line) { return d.shot(line.rest); }));
    r.insert(QStringLiteral("wait"),
        [](ScreenDriver& d, const ScreenDriver::CommandLine& line, ScreenDriver::Done finish) {
            bool ok = false;
            const int ms = line.args.value(0).toInt(&ok);
            if (line.args.size() != 1 || !ok || ms < 0) {
                finish(DriverResult::failure(QStringLiteral("usage: wait MS")));
                return;
            }
            QTimer::singleShot(ms, &d, [finish] { finish(DriverResult::success()); });
        });
    r.insert(QStringLiteral("waitfor"),
        [](ScreenDriver& d, const ScreenDriver::CommandLine& line, ScreenDriver::Done finish) {
            QStringList words = line.args;
            int ms = ScreenDriver::kDefaultWaitForMs;
            if (words.size() > 1 && isInteger(words.last()))
                ms = words.takeLast().toInt();
            const QString text = words.join(QLatin1Char(' '));
            if (text.isEmpty()) {
                finish(DriverResult::failure(QStringLiteral("usage: waitfor TEXT [MS]")));
                return;
            }
            QElapsedTimer started;
            started.start();
            pollUntilShown(&d, text, started, ms, std::move(finish));
        });
}

} // namespace

ScreenDriver::ScreenDriver(QWidget* window, QObject* parent)
    : QObject(parent)
    , m_window(window)
{
    Q_ASSERT(window);
    registerBuiltins();
}

std::optional<ScreenDriver::Match> ScreenDriver::find(const QString& text, bool tappable) const
{
    const QString wanted = normalized(text);
    if (wanted.isEmpty() || !m_window)
        return std::nullopt;
    const QList<Candidate> all = candidates(m_window);
    for (const bool exact : { true, false }) {
        for (auto it = all.crbegin(); it != all.crend(); ++it) {
            const bool matches = exact ? it->text == wanted : it->text.contains(wanted);
            if (!matches || (tappable && !isHittable(*it, m_window)))
                continue;
            return Match { it->widget, it->rect, it->text };
        }
    }
    return std::nullopt;
}

QStringList ScreenDriver::visibleTexts() const
{
    QStringList texts;
    for (const Candidate& c : candidates(m_window)) {
        if (!texts.contains(c.text))
            texts.append(c.text);
    }
    return texts;
}

DriverResult ScreenDriver::tap(const QString& text)
{
    const std::optional<Match> match = find(text, true);
    if (!match) {
        return DriverResult::failure(QStringLiteral("nothing to tap shows \"%1\" (showing: %2)")
                                         .arg(text, visibleTexts().join(QStringLiteral(" | "))));
    }
    click(match->rect.center());
    return DriverResult::success();
}

DriverResult ScreenDriver::tapAt(const QPoint& windowPos)
{
    if (!m_window || !m_window->rect().contains(windowPos))
        return DriverResult::failure(QStringLiteral("point outside the window"));
    click(windowPos);
    return DriverResult::success();
}

DriverResult ScreenDriver::type(const QString& text)
{
    QWidget* target = QApplication::focusWidget();
    if (!target || target->window() != m_window)
        target = m_window ? m_window->focusWidget() : nullptr;
    if (!target || !target->isVisible() || !target->isEnabled())
        return DriverResult::failure(QStringLiteral("no field has the focus"));
    if (target->testAttribute(Qt::WA_InputMethodEnabled)) {
        QInputMethodEvent event;
        event.setCommitString(text);
        QApplication::sendEvent(target, &event);
    } else {
        for (const QChar ch : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(target, &press);
            QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(target, &release);
        }
    }
    return DriverResult::success();
}

DriverResult ScreenDriver::focus(const QString& placeholder)
{
    const QString wanted = normalized(placeholder);
    QWidget* found = nullptr;
    for (QWidget* w : m_window->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(m_window) || !w->isEnabled())
            continue;
        QString shown;
        if (auto* edit = qobject_cast<QLineEdit*>(w))
            shown = edit->placeholderText();
        else if (auto* text = qobject_cast<QTextEdit*>(w))
            shown = text->placeholderText();
        else if (auto* plain = qobject_cast<QPlainTextEdit*>(w))
            shown = plain->placeholderText();
        if (!shown.isEmpty() && normalized(shown) == wanted)
            found = w; // the last one is drawn on top
    }
    if (!found)
        return DriverResult::failure(
            QStringLiteral("no field with the placeholder \"%1\"").arg(placeholder));
    m_window->activateWindow();
    found->setFocus(Qt::MouseFocusReason);
    return DriverResult::success();
}

DriverResult ScreenDriver::back()
{
    // The topmost stack showing a back item wins (a modal stack over the root one).
    const QList<NavigationStack*> stacks = m_window->findChildren<NavigationStack*>();
    for (auto it = stacks.crbegin(); it != stacks.crend(); ++it) {
        NavigationStack* stack = *it;
        QWidget* item = stack->currentBackItem();
        if (!stack->isVisibleTo(m_window) || !item || !item->isVisibleTo(m_window))
            continue;
        const Candidate c { item, visibleRect(item, m_window, item->rect()), {} };
        if (c.rect.isEmpty() || !isHittable(c, m_window))
            continue;
        click(c.rect.center());
        return DriverResult::success();
    }
    return DriverResult::failure(QStringLiteral("no back item is showing"));
}

DriverResult ScreenDriver::shot(const QString& file)
{
    if (file.isEmpty())
        return DriverResult::failure(QStringLiteral("usage: shot FILE"));
    bool saved = false;
    if (auto* window = qobject_cast<Window*>(m_window))
        saved = window->grabPng(file);
    else
        saved = m_window->grab().save(file, "PNG");
    return saved ? DriverResult::success()
                 : DriverResult::failure(QStringLiteral("cannot write %1").arg(file));
}

void ScreenDriver::registerCommand(const QString& name, Command command)
{
    registerBuiltins();
    registry().insert(name, std::move(command));
}

bool ScreenDriver::hasCommand(const QString& name)
{
    registerBuiltins();
    return registry().contains(name);
}

ScreenDriver::CommandLine ScreenDriver::parseLine(const QString& line)
{
    CommandLine result;
    const QString trimmed = line.trimmed();
    const qsizetype space = trimmed.indexOf(QRegularExpression(QStringLiteral("\\s")));
    result.name = space < 0 ? trimmed : trimmed.left(space);
    result.rest = space < 0 ? QString() : trimmed.mid(space + 1).trimmed();
    QString current;
    bool quoted = false;
    bool inWord = false;
    for (const QChar ch : std::as_const(result.rest)) {
        if (ch == QLatin1Char('"')) {
            quoted = !quoted;
            inWord = true;
        } else if (ch.isSpace() && !quoted) {
            if (inWord)
                result.args.append(current);
            current.clear();
            inWord = false;
        } else {
            current.append(ch);
            inWord = true;
        }
    }
    if (inWord)
        result.args.append(current);
    return result;
}

void ScreenDriver::run(const QString& line, Done done)
{
    const CommandLine parsed = parseLine(line);
    const auto it = registry().constFind(parsed.name);
    if (it == registry().constEnd()) {
        done(DriverResult::failure(QStringLiteral("unknown command \"%1\"").arg(parsed.name)));
        return;
    }
    // Copy: a command may register others while it runs.
    const Command command = it.value();
    command(*this, parsed, std::move(done));
}

void ScreenDriver::runScript(const QStringList& lines, ScriptFinished finished)
{
    runLineAt(QSharedPointer<QStringList>::create(lines), 0, std::move(finished));
}

bool ScreenDriver::runScriptFile(const QString& path, ScriptFinished finished)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    const QString text = QString::fromUtf8(file.readAll());
    runScript(text.split(QLatin1Char('\n')), std::move(finished));
    return true;
}

void ScreenDriver::click(const QPoint& windowPos)
{
    const QPointF pos(windowPos);
    const QPointF global(m_window->mapToGlobal(windowPos));
    QWindow* handle = m_window->windowHandle();
    if (handle && m_window->isVisible()) {
        // Through the window, as the window system would deliver it: Qt then picks
        // the widget under the point, grabs the mouse for the release, moves focus.
        QMouseEvent press(QEvent::MouseButtonPress, pos, pos, global, Qt::LeftButton,
            Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(handle, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, pos, pos, global, Qt::LeftButton,
            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(handle, &release);
        return;
    }
    QWidget* target = m_window->childAt(windowPos);
    if (!target)
        target = m_window;
    const QPointF local(target->mapFrom(m_window, windowPos));
    QMouseEvent press(QEvent::MouseButtonPress, local, pos, global, Qt::LeftButton, Qt::LeftButton,
        Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, pos, global, Qt::LeftButton,
        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &release);
}

void ScreenDriver::runLineAt(QSharedPointer<QStringList> lines, int index, ScriptFinished finished)
{
    while (index < lines->size()) {
        const QString line = lines->at(index).trimmed();
        if (!line.isEmpty() && !line.startsWith(QLatin1Char('#')))
            break;
        ++index;
    }
    if (index >= lines->size()) {
        finished(true, 0, {}, {});
        return;
    }
    const QString line = lines->at(index).trimmed();
    QPointer<ScreenDriver> self(this);
    run(line, [self, lines, index, line, finished](const DriverResult& result) {
        if (!self)
            return;
        if (!result.ok) {
            finished(false, index + 1, line, result.message);
            return;
        }
        // Let what the command set off (queued calls, repaints) run before the next line.
        QTimer::singleShot(0, self, [self, lines, index, finished] {
            if (self)
                self->runLineAt(lines, index + 1, finished);
        });
    });
}
