#pragma once

#include <QRect>
#include <QString>

class Button;
class QWidget;

namespace SectionHeaderButton {

enum class Colour { Green, Gray };

/// A section header's button ("全部添加", "全部邀请"): the title in the system font 12
/// on a stretched rounded background, darker while pressed.
[[nodiscard]] Button* make(
    QWidget* header, const QRect& frame, const QString& title, Colour colour);

} // namespace SectionHeaderButton
