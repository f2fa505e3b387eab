#pragma once

#include <QList>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>

class QWidget;

// What the screen driver sees of a window: every text a user could read or tap, where
// it is, and which widget would take a tap there. Shared by the driver's actions and
// its watch over journeys.
class ScreenDriverScan final
{
public:
    struct Text
    {
        QPointer<QWidget> widget;
        QRect rect; // visible part, in window coordinates
        QString text; // simplified
    };

    ScreenDriverScan() = delete;

    /// The visible texts of `window`, in paint order (later ones are drawn on top).
    [[nodiscard]] static QList<Text> texts(QWidget* window);
    /// The texts of `root` and its descendants, also those still outside the window
    /// (an alert sliding in).
    [[nodiscard]] static QList<Text> textsWithin(QWidget* window, QWidget* root);
    /// The distinct strings of `texts`, in order.
    [[nodiscard]] static QStringList strings(const QList<Text>& texts);

    /// The part of `local` (in `widget` coordinates) not clipped by the ancestors of
    /// `widget`, in `window` coordinates.
    [[nodiscard]] static QRect visibleRect(
        const QWidget* widget, const QWidget* window, const QRect& local);
    /// The widget a tap at `windowPos` reaches (null: the window itself).
    [[nodiscard]] static QWidget* widgetAt(QWidget* window, const QPoint& windowPos);
    /// Whether a tap at the middle of `text` reaches its widget (not an overlay above it).
    [[nodiscard]] static bool isHittable(const Text& text, QWidget* window);

    /// The class names of the innermost screens on show and of the window's overlays,
    /// e.g. "top screen: GuestWelcomeScreen; overlays: ActionSheet".
    [[nodiscard]] static QString describeTop(QWidget* window);
    /// The class name of `widget` as written in the source.
    [[nodiscard]] static QString className(const QWidget* widget);
};
