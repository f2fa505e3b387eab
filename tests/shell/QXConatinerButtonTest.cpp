/*
 * Checks the container button. At exactly 35×35, 50×50 and 75×50 it lays a mask picture over the
 * whole button and has no shadow. At the other sizes tested it instead gets a shadow view offset
 * by one point, plus a drop-shadow effect, stacked beneath the content view. The content view
 * fills the button, ignores mouse events, and drops to kPressedAlpha opacity only while a touch is
 * down. A tap counts only when released inside. A QXIndexButton keeps its index and moves its
 * content and shadow to the new size when resized.
 */
#include "shell/style/QXConatinerButton.h"

#include "platform/kit/Animator.h"
#include "shell/style/QXIndexButton.h"
#include "tests/platform/kit/TouchTestSupport.h"
#include "tests/shell/ShellStyleTestSupport.h"

#include <QGraphicsDropShadowEffect>

namespace {

using QXConatinerButtonTest = ShellStyleTest;

TEST_F(QXConatinerButtonTest, FramePictureOnlyForItsThreeExactSizes)
{
    // Each case pairs a size with the name maskImageForSize must give. The near misses 50×51 and
    // 34×35, and the swapped 50×75, show that the match is exact and depends on orientation.
    const struct
    {
        QSize size;
        const char* mask; ///< empty: border and shadow view
    } cases[] = {
        { { 35, 35 }, "mask_roundcorner_shadow_70x70.png" },
        { { 50, 50 }, "mask_roundcorner_shadow_100x100.png" },
        { { 75, 50 }, "mask_roundcorner_shadow_150x100.png" },
        { { 50, 51 }, "" },
        { { 34, 35 }, "" },
        { { 100, 100 }, "" },
        { { 50, 75 }, "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.size.width()) + "x" + std::to_string(c.size.height()));
        QXConatinerButton button(QRect(QPoint(10, 10), c.size));
        EXPECT_EQ(button.contentView()->geometry(), QRect(QPoint(0, 0), c.size));
        EXPECT_TRUE(button.contentView()->testAttribute(Qt::WA_TransparentForMouseEvents));
        EXPECT_EQ(QXConatinerButton::maskImageForSize(c.size), QString::fromLatin1(c.mask));
        // A non-empty name takes the mask branch; every empty one must fall to the shadow branch.
        if (*c.mask) {
            ASSERT_TRUE(button.maskView());
            // The picture has the button's own size, at the origin.
            EXPECT_TRUE(ImageLoader::shared().contains(QString::fromLatin1(c.mask)));
            EXPECT_EQ(button.maskView()->geometry(), QRect(QPoint(0, 0), c.size));
            EXPECT_EQ(button.shadowView(), nullptr);
            EXPECT_EQ(button.graphicsEffect(), nullptr);
        } else {
            EXPECT_EQ(button.maskView(), nullptr);
            ASSERT_TRUE(button.shadowView());
            // Unlike the mask, the shadow view sits one point right of and below the origin, at
            // the button's size.
            EXPECT_EQ(button.shadowView()->geometry(), QRect(QPoint(1, 1), c.size));
            EXPECT_TRUE(qobject_cast<QGraphicsDropShadowEffect*>(button.graphicsEffect()));
            // The shadow lies under the content.
            const QObjectList children = button.children();
            // Qt paints earlier siblings first, so the shadow coming before the content in the
            // child list puts it underneath.
            EXPECT_LT(
                children.indexOf(button.shadowView()), children.indexOf(button.contentView()));
        }
    }
}

TEST_F(QXConatinerButtonTest, ContentDimsOnlyWhileTouched)
{
    QXConatinerButton button(QRect(0, 0, 50, 50));
    int taps = 0;
    // Counts TouchUpInside actions, so the later cases can show that lifting outside or cancelling
    // adds no tap.
    button.addAction(ControlEvent::TouchUpInside, &button, [&taps] { ++taps; });

    touch::press(&button, QPointF(25, 25));
    EXPECT_DOUBLE_EQ(Animator::opacity(button.contentView()), QXConatinerButton::kPressedAlpha);
    touch::release(&button, QPointF(25, 25));
    EXPECT_DOUBLE_EQ(Animator::opacity(button.contentView()), 1.0);
    EXPECT_EQ(taps, 1);

    // Lifted outside, or cancelled: undimmed, no tap.
    touch::press(&button, QPointF(25, 25));
    touch::release(&button, QPointF(200, 200));
    EXPECT_DOUBLE_EQ(Animator::opacity(button.contentView()), 1.0);
    touch::press(&button, QPointF(25, 25));
    button.cancelTouch();
    EXPECT_DOUBLE_EQ(Animator::opacity(button.contentView()), 1.0);
    EXPECT_EQ(taps, 1);
}

TEST_F(QXConatinerButtonTest, ContentFollowsTheButtonsSizeAndIndexButtonsKeepTheirIndex)
{
    QXIndexButton button(QRect(0, 0, 60, 40));
    EXPECT_EQ(button.index(), 0);
    button.setIndex(7);
    EXPECT_EQ(button.index(), 7);
    // Shown first so that resize() delivers its resize event at once; a hidden widget only gets it
    // when it is shown, which would leave the subviews at the old size here.
    button.show();
    button.resize(80, 60);
    EXPECT_EQ(button.contentView()->geometry(), QRect(0, 0, 80, 60));
    // Neither 60×40 nor 80×60 is a mask size, so this button has a shadow view, and it follows the
    // new size with its one-point offset.
    EXPECT_EQ(button.shadowView()->geometry(), QRect(1, 1, 80, 60));
}

} // namespace
