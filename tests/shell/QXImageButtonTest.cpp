/*
 * Checks that QXImageButton puts its label at the left, sized to the title's text, and its icon 3
 * points after the label, centred vertically in the button's height.
 */
#include "shell/style/QXImageButton.h"

#include "platform/framework/StyledView.h"
#include "platform/kit/Label.h"
#include "tests/shell/ShellStyleTestSupport.h"

namespace {

using QXImageButtonTest = ShellStyleTest;

TEST_F(QXImageButtonTest, LabelAtTheLeftIconThreePointsAfterIt)
{
    QXImageButton button(QRect(0, 0, 120, 30));
    // With no title the label has zero width but already spans the full 30-point height.
    EXPECT_EQ(button.label()->geometry(), QRect(0, 0, 0, 30));
    EXPECT_EQ(button.label()->font().pixelSize(), 12);

    button.setImage(QPixmap(10, 10), QSizeF(14, 12));
    EXPECT_EQ(button.icon()->geometry(), QRect(0, 9, 14, 12)) << "centred: (30 - 12) / 2";

    button.setTitle(QStringLiteral("距离"));
    const int labelWidth = button.label()->width();
    EXPECT_GT(labelWidth, 0);
    // The label width is the text's fitted width inside the button's 120 × 30 bounds, rounded up
    // so no fraction of a glyph is cut off.
    EXPECT_EQ(labelWidth, int(std::ceil(button.label()->sizeThatFits(QSizeF(120, 30)).width())));
    EXPECT_EQ(button.icon()->x(), labelWidth + 3);
    EXPECT_EQ(button.icon()->y(), 9);

    // A longer text pushes the icon along; no text brings it back to x 3.
    button.setTitle(QStringLiteral("距离最近的人"));
    EXPECT_GT(button.label()->width(), labelWidth);
    EXPECT_EQ(button.icon()->x(), button.label()->width() + 3);
    button.setTitle({});
    EXPECT_EQ(button.label()->width(), 0);
    // An empty title shrinks the label to width 0, so the icon moves back to 0 + 3.
    EXPECT_EQ(button.icon()->x(), 3);
}

} // namespace
