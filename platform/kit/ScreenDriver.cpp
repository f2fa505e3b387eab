/*
 * Drives a window from text scripts for UI tests. Each line is a command name with arguments,
 * looked up in a process-wide registry of callbacks that report back through a Done callback,
 * sometimes only after polling. runScript() walks the lines one at a time: runCurrentLine() skips
 * blank and comment lines, lets the ScreenDriverWatch check what the previous line set off, and
 * runs the command; after a success it schedules the next line on a zero timer. Commands locate
 * text through ScreenDriverScan and act with synthesised mouse and wheel events. A generation
 * counter makes callbacks from a script that has finished or been abandoned do nothing.
 */
#include "platform/kit/ScreenDriver.h"

#include "platform/kit/BackControl.h"
#include "platform/kit/Keyboard.h"
#include "platform/kit/ScreenDriverScan.h"
#include "platform/kit/ScreenDriverSettle.h"
#include "platform/kit/ScreenDriverWatch.h"
#include "platform/kit/Window.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTextEdit>
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>

namespace {

// The interval between looks in pollStep() and SettleWait.
constexpr int kPollMs = 50;
// How often the strict-mode timer runs watch() while a script runs.
constexpr int kWatchMs = 100;
// abandonScript() names at most this many unrun lines and sums up the rest as "and N more".
constexpr int kShownLinesNotRun = 5;
// Looks in a row that must find the window settled: what a step sets off a moment
// later (a queued start, a short timer) is still caught.
constexpr int kSettledLooks = 3;

using Text = ScreenDriverScan::Text;

QHash<QString, ScreenDriver::Command>& registry()
{
    // A function-local static: built on first use and shared by every driver in the process.
    static QHash<QString, ScreenDriver::Command> commands;
    return commands;
}

QString normalized(const QString& text)
{
    // Collapses inner runs of whitespace and trims the ends, so "  Save   all " matches "Save
    // all".
    return text.simplified();
}

bool isCommand(const QString& line)
{
    // Blank lines and lines whose first non-space character is '#' are skipped by runCurrentLine()
    // and never counted.
    const QString t = line.trimmed();
    return !t.isEmpty() && !t.startsWith(QLatin1Char('#'));
}

// Where a script stands once its lines have run: after its last command, which is what
// left the window as it is.
QString afterLastLine(const QStringList& lines)
{
    // Scans from the end; e.g. lines {"tap OK", "# done", ""} give after the last line (1 "tap
    // OK"), with a 1-based number.
    for (qsizetype i = lines.size() - 1; i >= 0; --i) {
        if (isCommand(lines.at(i)))
            return QStringLiteral("after the last line (%1 \"%2\")")
                .arg(i + 1)
                .arg(lines.at(i).trimmed());
    }
    return QStringLiteral("at the end of a script without commands");
}

bool isInteger(const QString& text)
{
    bool ok = false;
    // A word such as 1500 or -3 counts; 1.5 or 2s does not.
    text.toLongLong(&ok);
    return ok;
}

// Checks the condition before the time limit, so a condition that holds on the last look still
// succeeds. Each later look runs on a timer parented to the driver, so destroying the driver stops
// the chain without calling done.
void pollStep(QPointer<ScreenDriver> driver, std::function<bool()> condition, QElapsedTimer started,
    int limitMs, std::function<void(bool)> done)
{
    if (!driver)
        return;
    if (condition()) {
        done(true);
        return;
    }
    if (started.elapsed() >= limitMs) {
        done(false);
        return;
    }
    // The copied QElapsedTimer keeps its original start, so elapsed() measures from pollUntil(),
    // not from this step.
    QTimer::singleShot(kPollMs, driver, [driver, condition, started, limitMs, done] {
        pollStep(driver, condition, started, limitMs, done);
    });
}

// Polls until the window has been settled for kSettledLooks looks in a row, each look
// coming on time: a look that comes late means the event loop had work queued.
class SettleWait final : public QObject
{
public:
    // Parented to the driver, so it is deleted with it; it otherwise deletes itself in end().
    SettleWait(ScreenDriver* driver, int ms, ScreenDriver::Done finish)
        : QObject(driver)
        , m_driver(driver)
        , m_ms(ms)
        , m_finish(std::move(finish))
    {
        m_started.start();
        // The first look comes at once, so a window that is already quiet settles in about two
        // poll intervals (three looks).
        schedule(0);
    }

private:
    static constexpr int kLateMs = 200; // a loaded machine delays timers too

    void schedule(int ms)
    {
        // Records when the look ought to come, so look() can tell how late the timer fired.
        m_due = m_started.elapsed() + ms;
        QTimer::singleShot(ms, this, [this] { look(); });
    }

    void look()
    {
        if (!m_driver)
            return;
        // E.g. a look due at 500 ms that runs at 760 ms is 260 ms late, over kLateMs, so it counts
        // as busy and the run of quiet looks starts again.
        const bool onTime = m_started.elapsed() - m_due <= kLateMs;
        const QString busy = ScreenDriverSettle::busyWith(m_driver->window());
        // Any busy or late look resets the count, so only consecutive quiet, on-time looks add up
        // to kSettledLooks.
        m_quietLooks = busy.isEmpty() && onTime ? m_quietLooks + 1 : 0;
        if (m_quietLooks >= kSettledLooks) {
            end(DriverResult::success());
            return;
        }
        // The time limit is tested after the settled test, so a window that settles on the very
        // last look still passes.
        if (m_started.elapsed() >= m_ms) {
            const QString what
                = busy.isEmpty() ? QStringLiteral("the event loop kept falling behind") : busy;
            end(DriverResult::failure(QStringLiteral("the app did not settle within %1 ms: %2 (%3)")
                                          .arg(m_ms)
                                          .arg(what, m_driver->describeWindow())));
            return;
        }
        schedule(kPollMs);
    }

    void end(const DriverResult& result)
    {
        // finish is moved into a local first and called after deleteLater(), so the callback does
        // not rely on this object's members.
        const ScreenDriver::Done finish = std::move(m_finish);
        deleteLater();
        finish(result);
    }

    QPointer<ScreenDriver> m_driver;
    int m_ms;
    ScreenDriver::Done m_finish;
    QElapsedTimer m_started;
    qint64 m_due = 0;
    int m_quietLooks = 0;
};

// "NAME TEXT [MS]": the text and the time-out (a last word that is a number).
bool readTextAndTime(const ScreenDriver::CommandLine& line, QString* text, int* ms)
{
    // E.g. args {"Saved", "2000"} give text "Saved" and 2000 ms; a single word {"2000"} is kept as
    // the text, since the time needs a word before it. A negative last word gives a negative time
    // and fails.
    QStringList words = line.args;
    if (words.size() > 1 && isInteger(words.last()))
        *ms = words.takeLast().toInt();
    *text = words.join(QLatin1Char(' '));
    return !text->isEmpty() && *ms >= 0;
}

void registerBuiltins()
{
    // Built-ins are added once per process. registerCommand() calls this first, so a command
    // registered later under a built-in's name replaces it rather than being overwritten.
    static bool done = false;
    if (done)
        return;
    done = true;
    // Wraps a command that answers at once into the asynchronous Command shape; finish is called
    // before the command returns.
    auto sync
        = [](std::function<DriverResult(ScreenDriver&, const ScreenDriver::CommandLine&)> fn) {
              return [fn](ScreenDriver& d, const ScreenDriver::CommandLine& line,
                         ScreenDriver::Done finish) { finish(fn(d, line)); };
          };
    auto& r = registry();
    // Quotes were removed by parseLine(), and words are joined with single spaces, so tap "Save
    // all" and tap Save all look for the same text.
    r.insert(QStringLiteral("tap"), sync([](ScreenDriver& d, const auto& line) {
        return d.tap(line.args.join(QLatin1Char(' ')));
    }));
    r.insert(QStringLiteral("tapat"), sync([](ScreenDriver& d, const auto& line) {
        bool okX = false;
        bool okY = false;
        const int x = line.args.value(0).toInt(&okX);
        const int y = line.args.value(1).toInt(&okY);
        // value() gives an empty string for a missing argument, so a short line also fails its
        // number check.
        if (line.args.size() != 2 || !okX || !okY)
            return DriverResult::failure(QStringLiteral("usage: tapat X Y"));
        return d.tapAt(QPoint(x, y));
    }));
    r.insert(QStringLiteral("wheel"), sync([](ScreenDriver& d, const auto& line) {
        bool okX = false;
        bool okY = false;
        bool okDelta = false;
        const int x = line.args.value(0).toInt(&okX);
        const int y = line.args.value(1).toInt(&okY);
        const int delta = line.args.value(2).toInt(&okDelta);
        // Only an exact fourth word "ctrl" is accepted; e.g. "wheel 10 20 -120" passes with three
        // words, but "wheel 10 20 -120 shift" fails.
        const bool ctrl = line.args.size() == 4 && line.args.at(3) == QLatin1String("ctrl");
        if ((line.args.size() != 3 && !ctrl) || !okX || !okY || !okDelta)
            return DriverResult::failure(QStringLiteral("usage: wheel X Y DELTA [ctrl]"));
        return d.wheel(QPoint(x, y), delta, ctrl ? Qt::ControlModifier : Qt::NoModifier);
    }));
    r.insert(QStringLiteral("swipe"), sync([](ScreenDriver& d, const auto& line) {
        const DriverResult usage
            = DriverResult::failure(QStringLiteral("usage: swipe X1 Y1 X2 Y2"));
        if (line.args.size() != 4)
            return usage;
        QList<int> numbers;
        for (const QString& word : line.args) {
            bool ok = false;
            numbers << word.toInt(&ok);
            if (!ok)
                return usage;
        }
        // The four numbers are x1 y1 x2 y2, in window coordinates.
        return d.swipe(QPoint(numbers[0], numbers[1]), QPoint(numbers[2], numbers[3]));
    }));
    r.insert(QStringLiteral("type"), sync([](ScreenDriver& d, const auto& line) {
        return d.type(line.args.join(QLatin1Char(' ')));
    }));
    r.insert(QStringLiteral("key"),
        [](ScreenDriver& d, const ScreenDriver::CommandLine& line, ScreenDriver::Done finish) {
            // A finger waits for the keyboard to stop sliding before it taps a key.
            const QPointer<ScreenDriver> driver(&d);
            // The result of the wait is ignored: after four animation lengths the key is tapped
            // regardless, and key() reports any missing key.
            ScreenDriver::pollUntil(
                &d,
                [driver] {
                    const Keyboard* keyboard = Keyboard::of(driver->window());
                    return !keyboard || !keyboard->isMoving();
                },
                Keyboard::kAnimationMs * 4,
                [driver, name = line.args.join(QLatin1Char(' ')), finish](
                    bool) { finish(driver->key(name)); });
        });
    r.insert(QStringLiteral("focus"), sync([](ScreenDriver& d, const auto& line) {
        return d.focus(line.args.join(QLatin1Char(' ')));
    }));
    r.insert(QStringLiteral("back"), sync([](ScreenDriver& d, const auto&) { return d.back(); }));
    r.insert(QStringLiteral("shot"),
        [](ScreenDriver& d, const ScreenDriver::CommandLine& line, ScreenDriver::Done finish) {
            // A picture waits for what moves by its own clock (a banner's fade) to end,
            // so it never catches one half-way; the script's own steps were settled
            // before.
            constexpr int kLongestFadeMs = 5000;
            const QPointer<ScreenDriver> driver(&d);
            // As with key, a fade still running at the limit does not stop the picture from being
            // taken.
            ScreenDriver::pollUntil(
                &d, [driver] { return !ScreenDriverSettle::selfPacedMoving(driver->window()); },
                kLongestFadeMs,
                [driver, file = line.rest, finish](bool) { finish(driver->shot(file)); });
        });
    r.insert(QStringLiteral("wait"),
        [](ScreenDriver& d, const ScreenDriver::CommandLine& line, ScreenDriver::Done finish) {
            bool ok = false;
            const int ms = line.args.value(0).toInt(&ok);
            if (line.args.size() != 1 || !ok || ms < 0) {
                finish(DriverResult::failure(QStringLiteral("usage: wait MS")));
                return;
            }
            // The timer is parented to the driver; if the driver is destroyed first, finish is
            // never called.
            QTimer::singleShot(ms, &d, [finish] { finish(DriverResult::success()); });
        });
    r.insert(QStringLiteral("waitfor"),
        [](ScreenDriver& d, const ScreenDriver::CommandLine& line, ScreenDriver::Done finish) {
            QString text;
            int ms = ScreenDriver::kDefaultWaitForMs;
            if (!readTextAndTime(line, &text, &ms)) {
                finish(DriverResult::failure(QStringLiteral("usage: waitfor TEXT [MS]")));
                return;
            }
            // Shown to the user: not under a cover or another screen.
            const QPointer<ScreenDriver> driver(&d);
            // Needs a tappable match; on time-out isShowing() tells whether the text was there but
            // covered, which adds "uncovered" to the message.
            ScreenDriver::pollUntil(
                &d, [driver, text] { return driver->find(text, true).has_value(); }, ms,
                [driver, text, ms, finish](bool held) {
                    if (held) {
                        finish(DriverResult::success());
                        return;
                    }
                    const bool covered = driver->isShowing(text);
                    finish(DriverResult::failure(
                        QStringLiteral("\"%1\" did not show%2 within %3 ms (%4)")
                            .arg(text, covered ? QStringLiteral(" uncovered") : QString())
                            .arg(ms)
                            .arg(driver->describeWindow())));
                });
        });
    r.insert(QStringLiteral("gone"),
        [](ScreenDriver& d, const ScreenDriver::CommandLine& line, ScreenDriver::Done finish) {
            QString text;
            int ms = ScreenDriver::kDefaultWaitForMs;
            if (!readTextAndTime(line, &text, &ms)) {
                finish(DriverResult::failure(QStringLiteral("usage: gone TEXT [MS]")));
                return;
            }
            const QPointer<ScreenDriver> driver(&d);
            // Succeeds once isShowing() is false, whether or not the text was tappable before.
            ScreenDriver::pollUntil(
                &d, [driver, text] { return !driver->isShowing(text); }, ms,
                [driver, text, ms, finish](bool held) {
                    finish(held ? DriverResult::success()
                                : DriverResult::failure(
                                    QStringLiteral("\"%1\" still shows after %2 ms (%3)")
                                        .arg(text)
                                        .arg(ms)
                                        .arg(driver->describeWindow())));
                });
        });
    r.insert(QStringLiteral("settled"),
        [](ScreenDriver& d, const ScreenDriver::CommandLine& line, ScreenDriver::Done finish) {
            // With no arguments the default applies and ok stays true; with one it must parse as
            // an integer.
            bool ok = line.args.isEmpty();
            const int ms = ok ? ScreenDriver::kDefaultSettleMs : line.args.value(0).toInt(&ok);
            if (line.args.size() > 1 || !ok || ms < 0) {
                finish(DriverResult::failure(QStringLiteral("usage: settled [MS]")));
                return;
            }
            // The wait manages its own lifetime: it calls finish and deletes itself through
            // deleteLater().
            new SettleWait(&d, ms, std::move(finish));
        });
    r.insert(QStringLiteral("patience"), sync([](ScreenDriver& d, const auto& line) {
        bool ok = false;
        const int ms = line.args.value(0).toInt(&ok);
        if (line.args.size() != 1 || !ok || ms <= 0)
            return DriverResult::failure(QStringLiteral("usage: patience MS"));
        // Changes only the watch's limit, not m_loadingLimitMs, so runScript() restores the
        // driver's own limit at the next script.
        d.setScriptLoadingLimitMs(ms);
        return DriverResult::success();
    }));
}

} // namespace

ScreenDriver::ScreenDriver(QWidget* window, QObject* parent)
    : QObject(parent)
    , m_window(window)
    , m_watch(std::make_unique<ScreenDriverWatch>(window))
{
    Q_ASSERT(window);
    // Starts from the watch's own limit, so the reset in runScript() changes nothing until
    // setLoadingLimitMs() is called.
    m_loadingLimitMs = m_watch->loadingLimitMs();
    registerBuiltins();
}

ScreenDriver::~ScreenDriver() = default;

std::optional<ScreenDriver::Match> ScreenDriver::find(const QString& text, bool tappable) const
{
    const QString wanted = normalized(text);
    if (wanted.isEmpty() || !m_window)
        return std::nullopt;
    const QList<Text> all = ScreenDriverScan::texts(m_window);
    // Exact matches are tried across every text before any substring match; e.g. looking for
    // "Save" among "Save" and "Save all" picks "Save" wherever each stands. Within a pass the list
    // is walked from its end.
    for (const bool exact : { true, false }) {
        for (auto it = all.crbegin(); it != all.crend(); ++it) {
            const bool matches = exact ? it->text == wanted : it->text.contains(wanted);
            if (!matches || (tappable && !ScreenDriverScan::isHittable(*it, m_window)))
                continue;
            return Match { it->widget, it->rect, it->text };
        }
    }
    return std::nullopt;
}

QStringList ScreenDriver::visibleTexts() const
{
    return ScreenDriverScan::strings(ScreenDriverScan::texts(m_window));
}

QString ScreenDriver::describeWindow() const
{
    return QStringLiteral("%1; showing: %2")
        .arg(ScreenDriverScan::describeTop(m_window), visibleTexts().join(QStringLiteral(" | ")));
}

void ScreenDriver::setLoadingLimitMs(int ms)
{
    m_loadingLimitMs = ms;
    m_watch->setLoadingLimitMs(ms);
}

void ScreenDriver::setScriptLoadingLimitMs(int ms)
{
    m_watch->setLoadingLimitMs(ms);
}

DriverResult ScreenDriver::tap(const QString& text)
{
    // Looks for a tappable match first; failing that, an untappable one only serves to name what
    // covers it.
    const std::optional<Match> match = find(text, true);
    if (!match) {
        if (const std::optional<Match> covered = find(text)) {
            QWidget* cover = ScreenDriverScan::widgetAt(m_window, covered->rect.center());
            return DriverResult::failure(
                QStringLiteral("\"%1\" is covered by %2 (%3)")
                    .arg(text, ScreenDriverScan::className(cover), describeWindow()));
        }
        return DriverResult::failure(
            QStringLiteral("nothing to tap shows \"%1\" (%2)").arg(text, describeWindow()));
    }
    // What the tap lands on: the matched widget or a child of it drawing part of it.
    QWidget* hit = ScreenDriverScan::widgetAt(m_window, match->rect.center());
    // Both the matched widget and whatever widget receives the point are checked, so a disabled
    // child drawing part of the match also blocks the tap.
    if ((match->widget && !match->widget->isEnabled()) || (hit && !hit->isEnabled())) {
        return DriverResult::failure(
            QStringLiteral("\"%1\" is disabled (%2)").arg(text, describeWindow()));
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

DriverResult ScreenDriver::wheel(
    const QPoint& windowPos, int delta, Qt::KeyboardModifiers modifiers)
{
    if (!m_window || !m_window->rect().contains(windowPos))
        return DriverResult::failure(QStringLiteral("point outside the window"));
    // As a mouse wheel: to the widget under the point, then on to its parents until one
    // takes the turn (a list under its rows). Qt hands a synthesised wheel event to no
    // parent, so it is passed up here.
    const QPointF global(m_window->mapToGlobal(windowPos));
    QWidget* target = ScreenDriverScan::widgetAt(m_window, windowPos);
    // Goes up from the widget under the point (or the window) and stops at the first widget that
    // accepts the event. It also stops when delivery deleted the widget, when it reaches the
    // window, or when a widget sets WA_NoMousePropagation.
    for (QWidget* w = target ? target : m_window.data(); w; w = w->parentWidget()) {
        // A new event for each widget, with the position mapped into that widget; the vertical
        // angle delta is the given value, in Qt's eighths of a degree.
        QWheelEvent event(QPointF(w->mapFrom(m_window, windowPos)), global, QPoint(),
            QPoint(0, delta), Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
        const QPointer<QWidget> alive(w);
        if (QApplication::sendEvent(w, &event) && event.isAccepted())
            return DriverResult::success();
        if (!alive || w == m_window || w->testAttribute(Qt::WA_NoMousePropagation))
            break;
    }
    return DriverResult::failure(QStringLiteral("nothing at %1,%2 turns with the wheel (%3)")
                                     .arg(windowPos.x())
                                     .arg(windowPos.y())
                                     .arg(describeWindow()));
}

DriverResult ScreenDriver::swipe(const QPoint& from, const QPoint& to)
{
    if (!m_window || !m_window->rect().contains(from) || !m_window->rect().contains(to))
        return DriverResult::failure(QStringLiteral("point outside the window"));
    constexpr int kSteps = 8;
    sendMouse(QEvent::MouseButtonPress, from);
    // Eight moves by integer steps; e.g. from (0,0) to (80,40) the moves land at (10,5), (20,10)
    // and so on up to (80,40).
    for (int i = 1; i <= kSteps; ++i)
        sendMouse(QEvent::MouseMove, from + (to - from) * i / kSteps);
    sendMouse(QEvent::MouseButtonRelease, to);
    return DriverResult::success();
}

DriverResult ScreenDriver::type(const QString& text)
{
    // Takes the application's focus widget when it belongs to this window, otherwise the window's
    // own focus widget, which Qt keeps even while the window is inactive.
    QWidget* target = QApplication::focusWidget();
    if (!target || target->window() != m_window)
        target = m_window ? m_window->focusWidget() : nullptr;
    if (!target || !target->isVisible() || !target->isEnabled())
        return DriverResult::failure(QStringLiteral("no field has the focus"));
    Keyboard::typeInto(target, text);
    return DriverResult::success();
}

DriverResult ScreenDriver::key(const QString& name)
{
    if (name.isEmpty())
        return DriverResult::failure(QStringLiteral("usage: key NAME"));
    Keyboard* keyboard = m_window ? Keyboard::of(m_window) : nullptr;
    // click() treats the key centre as window coordinates.
    const std::optional<QPoint> center = keyboard ? keyboard->keyCenter(name) : std::nullopt;
    if (!center)
        return DriverResult::failure(
            QStringLiteral("the keyboard shows no key \"%1\" (%2)").arg(name, describeWindow()));
    click(*center);
    return DriverResult::success();
}

DriverResult ScreenDriver::focus(const QString& placeholder)
{
    const QString wanted = normalized(placeholder);
    QWidget* found = nullptr;
    // Every descendant is visited; each later match replaces the earlier one.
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
        if (shown.isEmpty() || normalized(shown) != wanted)
            continue;
        // Only a field a finger could reach: on the window and not covered.
        const Text field { w, ScreenDriverScan::visibleRect(w, m_window, w->rect()), {} };
        if (!field.rect.isEmpty() && ScreenDriverScan::isHittable(field, m_window))
            found = w; // the last one is drawn on top
    }
    if (!found)
        return DriverResult::failure(
            QStringLiteral("no uncovered field with the placeholder \"%1\" (%2)")
                .arg(placeholder, describeWindow()));
    m_window->activateWindow();
    // Focus is given with the mouse reason, as a tap on the field would give it.
    found->setFocus(Qt::MouseFocusReason);
    return DriverResult::success();
}

DriverResult ScreenDriver::back()
{
    // Whichever back control a finger could reach: a stack's back item, or the arrow a
    // modal form puts on its own bar. Covered ones (a stack under a modal) do not count.
    QWidget* found = nullptr;
    for (QWidget* w : m_window->findChildren<QWidget*>()) {
        if (!BackControl::isMarked(w) || !w->isVisibleTo(m_window))
            continue;
        const Text c { w, ScreenDriverScan::visibleRect(w, m_window, w->rect()), {} };
        if (!c.rect.isEmpty() && ScreenDriverScan::isHittable(c, m_window))
            found = w;
    }
    if (!found)
        return DriverResult::failure(
            QStringLiteral("no back item is showing (%1)").arg(describeWindow()));
    // Clicks the centre of the part that shows, not of the whole widget, so a partly clipped item
    // is hit where it is drawn.
    const QPoint center = ScreenDriverScan::visibleRect(found, m_window, found->rect()).center();
    QWidget* hit = ScreenDriverScan::widgetAt(m_window, center);
    if (!found->isEnabled() || (hit && !hit->isEnabled()))
        return DriverResult::failure(
            QStringLiteral("the back item is disabled (%1)").arg(describeWindow()));
    click(center);
    return DriverResult::success();
}

DriverResult ScreenDriver::shot(const QString& file)
{
    if (file.isEmpty())
        return DriverResult::failure(QStringLiteral("usage: shot FILE"));
    bool saved = false;
    // A Window saves its own PNG; any other widget is grabbed and saved here.
    if (auto* window = qobject_cast<Window*>(m_window))
        saved = window->grabPng(file);
    else
        saved = m_window->grab().save(file, "PNG");
    return saved ? DriverResult::success()
                 : DriverResult::failure(QStringLiteral("cannot write %1").arg(file));
}

void ScreenDriver::pollUntil(ScreenDriver* driver, std::function<bool()> condition, int limitMs,
    std::function<void(bool held)> done)
{
    QElapsedTimer started;
    started.start();
    // pollStep() tests the condition at once, so a condition that already holds calls done before
    // pollUntil() returns.
    pollStep(driver, std::move(condition), started, limitMs, std::move(done));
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
    // The name ends at the first whitespace character of any kind, a tab included.
    const qsizetype space = trimmed.indexOf(QRegularExpression(QStringLiteral("\\s")));
    result.name = space < 0 ? trimmed : trimmed.left(space);
    result.rest = space < 0 ? QString() : trimmed.mid(space + 1).trimmed();
    QString current;
    bool quoted = false;
    bool inWord = false;
    // Double quotes toggle quoting and are dropped, and spaces inside quotes stay in the word.
    // E.g. tap "Save all" now gives {"Save all", "now"}; a bare "" gives one empty argument; an
    // unclosed quote takes the rest of the line into one word.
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
    // Only one script may run at a time.
    Q_ASSERT(!m_script);
    // Callbacks captured under an earlier generation now do nothing.
    ++m_scriptGeneration;
    m_script = Script { lines, 0, false, std::move(finished) };
    m_watch->reset();
    m_watch->setLoadingLimitMs(m_loadingLimitMs); // a previous script's patience ends
    // The timer is made on the first strict run and reused after that.
    if (m_strict && !m_watchTimer) {
        m_watchTimer = new QTimer(this);
        m_watchTimer->setInterval(kWatchMs);
        connect(m_watchTimer, &QTimer::timeout, this, &ScreenDriver::watch);
    }
    if (m_strict)
        m_watchTimer->start();
    runCurrentLine();
}

bool ScreenDriver::runScriptFile(const QString& path, ScriptFinished finished)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    // Text mode turns CRLF into '\n', so splitting on '\n' keeps line numbers in step with the
    // file.
    const QString text = QString::fromUtf8(file.readAll());
    runScript(text.split(QLatin1Char('\n')), std::move(finished));
    return true;
}

void ScreenDriver::click(const QPoint& windowPos)
{
    sendMouse(QEvent::MouseButtonPress, windowPos);
    sendMouse(QEvent::MouseButtonRelease, windowPos);
}

void ScreenDriver::sendMouse(QEvent::Type type, const QPoint& windowPos)
{
    const QPointF pos(windowPos);
    const QPointF global(m_window->mapToGlobal(windowPos));
    // Press: left button, left held; move: no button, left held; release: left button, none held,
    // as a real drag reports them.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons held
        = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QWindow* handle = m_window->windowHandle();
    if (handle && m_window->isVisible()) {
        // Through the window, as the window system would deliver it: Qt then picks
        // the widget under the point, grabs the mouse for the release, moves focus.
        QMouseEvent event(type, pos, pos, global, button, held, Qt::NoModifier);
        QApplication::sendEvent(handle, &event);
        return;
    }
    // Without a window system the widget pressed takes the rest of the touch.
    if (type == QEvent::MouseButtonPress || !m_pressed) {
        m_pressed = m_window->childAt(windowPos);
        if (!m_pressed)
            m_pressed = m_window;
    }
    const QPointer<QWidget> target = m_pressed;
    const QPointF local(target->mapFrom(m_window, windowPos));
    QMouseEvent event(type, local, pos, global, button, held, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

void ScreenDriver::runCurrentLine()
{
    if (!m_script)
        return;
    const QStringList& lines = m_script->lines;
    int& index = m_script->index;
    // Advances the script's own index in place, so comments and blank lines are passed over for
    // good.
    while (index < lines.size() && !isCommand(lines.at(index)))
        ++index;
    // In strict mode watch() may end the script, hence the check that follows.
    watch(); // what the last line set off, before the next one acts on it
    if (!m_script)
        return;
    // Running out of lines is the only way a script finishes successfully.
    if (index >= lines.size()) {
        finishScript(true, {});
        return;
    }
    QPointer<ScreenDriver> self(this);
    const int generation = m_scriptGeneration;
    // A tap or an answer may close the app before its command reports back.
    static const QStringList kActions { QStringLiteral("tap"), QStringLiteral("tapat"),
        QStringLiteral("alert"), QStringLiteral("back") };
    // Marks a line whose command may end the app before it reports back; abandonScript() then
    // counts that line as run.
    m_script->acted = kActions.contains(parseLine(lines.at(index).trimmed()).name);
    run(lines.at(index).trimmed(), [self, generation](const DriverResult& result) {
        // Ignored once the driver is gone, the script has ended, or another script has started
        // under a new generation.
        if (!self || !self->m_script || self->m_scriptGeneration != generation)
            return;
        if (!result.ok) {
            self->finishScript(false, result.message);
            return;
        }
        // The index moves on only after a success, so a failure is reported against the line that
        // failed.
        ++self->m_script->index;
        self->m_script->acted = false;
        // Let what the command set off (queued calls, repaints) run before the next line.
        QTimer::singleShot(0, self, [self, generation] {
            if (self && self->m_script && self->m_scriptGeneration == generation)
                self->runCurrentLine();
        });
    });
}

void ScreenDriver::watch()
{
    // Only in strict mode and while a script runs; the watch gets the lines and the current index.
    if (!m_strict || !m_script)
        return;
    const QString problem = m_watch->check(m_script->lines, m_script->index);
    if (!problem.isEmpty())
        finishScript(false, QStringLiteral("%1 (%2)").arg(problem, describeWindow()));
}

void ScreenDriver::finishScript(bool ok, const QString& message)
{
    if (!m_script)
        return;
    // The script is moved out and m_script cleared before finished runs, so the callback can start
    // another script without tripping the assertion in runScript().
    const Script script = std::move(*m_script);
    m_script.reset();
    ++m_scriptGeneration;
    if (m_watchTimer)
        m_watchTimer->stop();
    if (!script.finished)
        return;
    // The index equals the line count when the lines ran out; e.g. 3 lines with a watch failure
    // after the last gives 3, and the failure is reported with line number 0 and an "after the
    // last line" message.
    const int index = qMin(script.index, int(script.lines.size()));
    // The arguments are ok, a 1-based line number (0 when none applies), the trimmed line and the
    // message.
    if (ok)
        script.finished(true, 0, {}, {});
    else if (index < script.lines.size())
        script.finished(false, index + 1, script.lines.at(index).trimmed(), message);
    else
        script.finished(
            false, 0, {}, QStringLiteral("%1: %2").arg(afterLastLine(script.lines), message));
}

QString ScreenDriver::abandonScript()
{
    if (!m_script)
        return {};
    const Script script = std::move(*m_script);
    m_script.reset();
    ++m_scriptGeneration;
    if (m_watchTimer)
        m_watchTimer->stop();
    QStringList notRun;
    int count = 0;
    // Starts after the current line when its command may already have acted; e.g. index 4 with a
    // tap running starts the count at 5.
    for (int i = script.index + (script.acted ? 1 : 0); i < script.lines.size(); ++i) {
        if (!isCommand(script.lines.at(i)))
            continue;
        // E.g. 8 command lines left: the first 5 are named, followed by "and 3 more".
        if (count++ < kShownLinesNotRun)
            notRun.append(QStringLiteral("%1 \"%2\"").arg(i + 1).arg(script.lines.at(i).trimmed()));
    }
    // An empty result means nothing was left to run.
    if (count == 0)
        return {};
    if (count > kShownLinesNotRun)
        notRun.append(QStringLiteral("and %1 more").arg(count - kShownLinesNotRun));
    return QStringLiteral("the app quit before the script's end; lines not run: %1")
        .arg(notRun.join(QStringLiteral(", ")));
}
