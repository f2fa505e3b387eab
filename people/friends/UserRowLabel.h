#pragma once

#include <QColor>
#include <QRect>

class Label;
class QWidget;
class QXMenuImageView;
class QXUser;

namespace UserRowLabel {

// Where a user row puts the name, and the gender icon and city below it.
constexpr int kNameLeft = 84;
constexpr int kNameTop = 25;
constexpr int kNameWidth = 170;
constexpr int kNameHeight = 15;
constexpr int kGenderSize = 10;

/// The grey of a user row's small texts (tags, city, visit time).
inline const QColor kGrey(160, 160, 160);

/// A label of a user row: Arial of `pixelSize`, `color`, with the rows' white shadow
/// one point down and right, on a clear background, at `frame`.
[[nodiscard]] Label* make(QWidget* parent, const QRect& frame, int pixelSize, const QColor& color);

/// The row's name label (bold black 14 at the name's place), gender icon and city label.
[[nodiscard]] Label* makeName(QWidget* parent);
[[nodiscard]] QXMenuImageView* makeGender(QWidget* parent);
[[nodiscard]] Label* makeCity(QWidget* parent);
/// Shows the user's gender icon and city (none for a user without them).
void showGenderAndCity(QXMenuImageView* gender, Label* city, const QXUser& user);

} // namespace UserRowLabel
