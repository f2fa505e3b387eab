/*
 * Finds the texts a window shows and where they show. texts walks every visible widget in paint
 * order and collects, per widget, its accessible name, a "driverText" property, a button, label or
 * edit text, tab titles, the first column of an item view's top-level rows and TextTargetSource
 * targets, each with its visible rectangle in window coordinates. textsWithin does the same for
 * one subtree without clipping. isHittable checks whether a tap at a text's centre would reach its
 * widget, and describeTop names the innermost shown Screen classes and visible overlays for
 * failure messages.
 */
#include "platform/kit/ScreenDriverScan.h"

#include "platform/kit/BidiIsolation.h"
#include "platform/kit/Screen.h"
#include "platform/kit/TextTargetSource.h"
#include "platform/kit/Window.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTextDocumentFragment>
#include <cstdlib>
#include <cxxabi.h>
#include <typeinfo>

namespace {

using Text = ScreenDriverScan::Text;

QString plainText(const QLabel* label)
{
    const QString text = label->text();
    if (label->textFormat() == Qt::PlainText)
        return text;
    // A label in rich-text format, or in automatic format whose text looks like markup, goes
    // through an HTML fragment, so "<b>Pay</b>" is found as "Pay".
    if (label->textFormat() == Qt::RichText || Qt::mightBeRichText(text))
        return QTextDocumentFragment::fromHtml(text).toPlainText();
    return text;
}

// One widget can add several entries (its accessible name and its button text both). Each text
// loses its bidi isolates and has its whitespace simplified; an empty text or an empty rectangle
// adds nothing. With `clipped` false the rectangle is only mapped into window coordinates, not cut
// to what shows.
void collect(QWidget* widget, QWidget* window, bool clipped, QList<Text>& out)
{
    auto add = [&](QWidget* owner, const QString& text, const QRect& local) {
        const QString t = BidiIsolation::withoutIsolates(text).simplified();
        if (t.isEmpty())
            return;
        const QRect r = clipped ? ScreenDriverScan::visibleRect(owner, window, local)
                                : QRect(owner->mapTo(window, local.topLeft()), local.size());
        if (!r.isEmpty())
            out.append({ owner, r, t });
    };
    if (!widget->accessibleName().isEmpty())
        add(widget, widget->accessibleName(), widget->rect());
    if (const QVariant v = widget->property("driverText"); v.isValid())
        add(widget, v.toString(), widget->rect());
    // Every '&' is removed so a mnemonic such as "&Save" matches "Save".
    if (auto* button = qobject_cast<QAbstractButton*>(widget))
        add(widget, QString(button->text()).remove(QLatin1Char('&')), widget->rect());
    else if (auto* label = qobject_cast<QLabel*>(widget))
        add(widget, plainText(label), widget->rect());
    else if (auto* edit = qobject_cast<QLineEdit*>(widget))
        add(widget, edit->displayText(), widget->rect()); // a password as its mask, as drawn
    else if (auto* text = qobject_cast<QPlainTextEdit*>(widget))
        add(widget, text->toPlainText(), widget->rect());
    if (auto* tabs = qobject_cast<QTabBar*>(widget)) {
        for (int i = 0; i < tabs->count(); ++i)
            add(widget, tabs->tabText(i), tabs->tabRect(i));
    }
    // Rows are credited to the viewport because visualRect is in viewport coordinates; a row
    // scrolled out of view clips to an empty rectangle and is dropped.
    if (auto* view = qobject_cast<QAbstractItemView*>(widget); view && view->model()) {
        const QAbstractItemModel* model = view->model();
        for (int row = 0; row < model->rowCount(view->rootIndex()); ++row) {
            const QModelIndex index = model->index(row, 0, view->rootIndex());
            add(view->viewport(), index.data(Qt::DisplayRole).toString(), view->visualRect(index));
        }
    }
    if (auto* source = dynamic_cast<const TextTargetSource*>(widget)) {
        for (const TextTargetSource::Target& target : source->textTargets())
            add(widget, target.text, target.rect);
    }
}

// findChildren is recursive, so a Screen nested at any depth with a visible part makes describeTop
// skip the outer one and name only the innermost.
bool hasShownScreenInside(const Screen* screen, const QWidget* window)
{
    for (const Screen* inner : screen->findChildren<Screen*>()) {
        if (inner->isVisibleTo(window)
            && !ScreenDriverScan::visibleRect(inner, window, inner->rect()).isEmpty())
            return true;
    }
    return false;
}

} // namespace

QList<Text> ScreenDriverScan::texts(QWidget* window)
{
    QList<Text> out;
    if (!window)
        return out;
    // findChildren walks depth first, parents before children, earlier siblings
    // first: paint order, so later texts are drawn on top.
    for (QWidget* w : window->findChildren<QWidget*>()) {
        // Widgets that are windows of their own are skipped, and so is anything hidden by itself
        // or by an ancestor up to `window`.
        if (w->isWindow() || !w->isVisibleTo(window))
            continue;
        collect(w, window, true, out);
    }
    return out;
}

QList<Text> ScreenDriverScan::textsWithin(QWidget* window, QWidget* root)
{
    QList<Text> out;
    if (!window || !root)
        return out;
    // The root comes first, then its descendants; child windows are not skipped here and
    // rectangles are not clipped.
    for (QWidget* w : QList<QWidget*> { root } + root->findChildren<QWidget*>()) {
        if (w->isVisibleTo(window))
            collect(w, window, false, out);
    }
    return out;
}

QStringList ScreenDriverScan::strings(const QList<Text>& texts)
{
    QStringList out;
    for (const Text& t : texts) {
        if (!out.contains(t.text))
            out.append(t.text);
    }
    return out;
}

// Example: a row at (0,100) of size 300x50 inside a viewport at (0,0) of size 300x120 gives
// (0,100) of size 300x20, the part still inside its parent.
QRect ScreenDriverScan::visibleRect(
    const QWidget* widget, const QWidget* window, const QRect& local)
{
    // A painted target or a row may reach past its widget: a tap there misses it.
    QRect r(widget->mapTo(window, QPoint(0, 0)), widget->size());
    r &= QRect(widget->mapTo(window, local.topLeft()), local.size());
    // Each ancestor up to the window cuts the rectangle further, so a scroll area's viewport hides
    // what lies beyond its edges.
    for (const QWidget* w = widget; w && w != window; w = w->parentWidget()) {
        const QWidget* parent = w->parentWidget();
        if (!parent)
            break;
        r &= QRect(parent->mapTo(window, QPoint(0, 0)), parent->size());
    }
    return r & window->rect();
}

QWidget* ScreenDriverScan::widgetAt(QWidget* window, const QPoint& windowPos)
{
    return window->childAt(windowPos);
}

bool ScreenDriverScan::isHittable(const Text& text, QWidget* window)
{
    // A window not on show has no layout to test the point against, so every text counts as
    // hittable.
    if (!window->isVisible())
        return true; // nothing to hit-test against; take the widget's word
    if (!text.widget)
        return false;
    // Null: the tap falls through to the window itself and reaches nothing.
    QWidget* hit = widgetAt(window, text.rect.center());
    if (!hit)
        return false;
    // An ancestor takes it when the text's widget lets touches through (a label on a
    // button); anything else there (a modal, its slide shield, an overlay) covers it.
    return hit == text.widget || text.widget->isAncestorOf(hit) || hit->isAncestorOf(text.widget);
}

QString ScreenDriverScan::describeTop(QWidget* window)
{
    if (!window)
        return QStringLiteral("no window");
    QStringList screens;
    for (const Screen* screen : window->findChildren<Screen*>()) {
        // Hidden screens, fully clipped screens and screens with a shown Screen inside are left
        // out; the same class shown twice is named once.
        if (!screen->isVisibleTo(window) || visibleRect(screen, window, screen->rect()).isEmpty()
            || hasShownScreenInside(screen, window))
            continue;
        const QString name = className(screen);
        if (!screens.contains(name))
            screens.append(name);
    }
    QString text = screens.isEmpty()
        ? QStringLiteral("no screen on show")
        : QStringLiteral("top screen: %1").arg(screens.join(QStringLiteral(", ")));
    if (auto* w = qobject_cast<Window*>(window)) {
        QStringList overlays;
        for (const QWidget* overlay : w->overlays()) {
            if (overlay && overlay->isVisible())
                overlays.append(className(overlay));
        }
        if (!overlays.isEmpty())
            text += QStringLiteral("; overlays: %1").arg(overlays.join(QStringLiteral(", ")));
    }
    return text;
}

QString ScreenDriverScan::className(const QWidget* widget)
{
    if (!widget)
        return QStringLiteral("none");
    // The dynamic type, also for classes without their own meta-object.
    const char* mangled = typeid(*widget).name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    QString name
        = status == 0 && demangled ? QString::fromUtf8(demangled) : QString::fromLatin1(mangled);
    std::free(demangled);
    return name.remove(QStringLiteral("(anonymous namespace)::"));
}
