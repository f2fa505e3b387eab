#pragma once

#include <QColor>
#include <QRect>
#include <QString>

class Button;
class Label;
class QWidget;

// The look the authentication and real-information screens share: a gray page, the
// orange "btn_033" buttons with their gray disabled state, and clear hint labels in the
// system font of size 14.
namespace QXAuthentViews {

inline const QColor kPageColor(0xb4, 0xb4, 0xb4);

/// Paints `screen`'s background gray.
void setGrayBackground(QWidget* screen);
/// A button of the authentication screens with `title` at `frame`.
[[nodiscard]] Button* makeButton(QWidget* parent, const QRect& frame, const QString& title);
/// A clear, wrapping label at `frame`.
[[nodiscard]] Label* makeHintLabel(QWidget* parent, const QRect& frame, const QString& text);

} // namespace QXAuthentViews
