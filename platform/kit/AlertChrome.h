#pragma once

#include "platform/kit/StretchableImage.h"

#include <QColor>
#include <QRectF>

class Button;
class QPainter;
class QWidget;

// The drawn parts the kit's alert and action sheet share: the backdrop that dims the
// window, the panels and the glossy button faces. Everything is painted in code at the
// screen's pixel ratio, so no bundle image is needed below the framework.
class AlertChrome final
{
public:
    AlertChrome() = delete;

    enum class Backdrop {
        Flat, ///< plain black; its opacity is the dimming
        Radial, ///< lighter in the middle, darker at the edges (alerts)
    };

    enum class ButtonKind {
        Alert, ///< the blue face of an alert's buttons
        AlertCancel, ///< the darker face of an alert's cancel button
        Light, ///< a sheet's ordinary choice
        Destructive, ///< a sheet's red choice
        SheetCancel, ///< a sheet's dark cancel button
    };

    /// A full-size child of `parent` that swallows no events (its parent does) and
    /// paints the dimming; fade it with Animator::fadeTo.
    [[nodiscard]] static QWidget* createBackdrop(QWidget* parent, Backdrop kind);

    /// The face of a button, stretchable to any size (caps 22 x 22).
    [[nodiscard]] static StretchableImage buttonImage(ButtonKind kind, bool pressed);
    /// Gives `button` both faces, the title colours and the bold title font of `kind`.
    static void styleButton(Button* button, ButtonKind kind);

    static void paintAlertPanel(QPainter& painter, const QRectF& rect);
    static void paintSheetPanel(QPainter& painter, const QRectF& rect);

    static constexpr QColor kAlertText = QColor(255, 255, 255);
    static constexpr QColor kSheetTitleText = QColor(214, 218, 224);
};
