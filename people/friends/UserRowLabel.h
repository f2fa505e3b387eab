#pragma once

#include <QColor>
#include <QRect>

class Label;
class QWidget;

namespace UserRowLabel {

/// The grey of a user row's small texts (tags, city, visit time).
inline const QColor kGrey(160, 160, 160);

/// A label of a user row: Arial of `pixelSize`, `color`, with the rows' white shadow
/// one point down and right, on a clear background, at `frame`.
[[nodiscard]] Label* make(QWidget* parent, const QRect& frame, int pixelSize, const QColor& color);

} // namespace UserRowLabel
