/*
 * Tests Control's touch handling and Button's per-state parts. Control turns press, move and
 * release from the touch helpers into ControlEvent values and tracks its highlighted and
 * touch-down flags. A release inside its rectangle, widened by the touch slop, is a tap; a release
 * outside is not. Button looks up title, colour and images by ControlState, falling back to the
 * Normal entry. The tests read those parts directly, through layout rectangles, and by rendering
 * the button into an image.
 */
#include "platform/kit/Button.h"

#include "tests/platform/kit/TouchTestSupport.h"

#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

using EventLog = touch::ControlEventLog;

// A pixmap of one colour, used as image or background so that a single pixel shows which one was
// drawn.
QPixmap solid(const QColor& color, QSize size = { 10, 10 })
{
    QPixmap pixmap(size);
    pixmap.fill(color);
    return pixmap;
}

QImage render(QWidget& widget)
{
    // Starting from fully transparent pixels lets a test read the alpha of what the widget
    // painted, such as the faded disabled look.
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

} // namespace

TEST(ControlTest, TapInsideSendsDownThenUpInside)
{
    Control control;
    control.resize(50, 30);
    EventLog log(&control);
    QList<bool> highlightedAtDown;
    // Records the highlight inside the touchDown handler, which shows the control is already
    // highlighted when touchDown is sent.
    QObject::connect(&control, &Control::touchDown, &control,
        [&] { highlightedAtDown.append(control.isHighlighted()); });

    touch::tap(&control, { 10, 10 });

    EXPECT_EQ(
        log.events, (QList<ControlEvent> { ControlEvent::TouchDown, ControlEvent::TouchUpInside }));
    EXPECT_EQ(highlightedAtDown, QList<bool> { true });
    EXPECT_FALSE(control.isHighlighted());
    EXPECT_FALSE(control.isTouchDown());
}

TEST(ControlTest, DragOutAndReleaseOutsideIsNoTap)
{
    Control control;
    control.resize(50, 30);
    EventLog log(&control);

    touch::press(&control, { 10, 10 });
    EXPECT_TRUE(control.isHighlighted());
    // x = 80 is past the 50-pixel width; leaving sends TouchDragExit and clears the highlight.
    touch::move(&control, { 80, 10 });
    EXPECT_FALSE(control.isHighlighted()) << "a touch outside does not highlight";
    EXPECT_EQ(control.state(), ControlState::Normal);
    touch::release(&control, { 80, 10 });

    EXPECT_EQ(log.count(ControlEvent::TouchUpInside), 0);
    EXPECT_EQ(log.count(ControlEvent::TouchUpOutside), 1);
    EXPECT_EQ(log.count(ControlEvent::TouchDragExit), 1);
    EXPECT_FALSE(control.isHighlighted());
}

TEST(ControlTest, DragOutAndBackInIsATap)
{
    Control control;
    control.resize(50, 30);
    EventLog log(&control);

    touch::press(&control, { 10, 10 });
    // y = 60 is below the 30-pixel height, and (20, 20) is back inside, giving one exit and one
    // enter.
    touch::move(&control, { 10, 60 });
    touch::move(&control, { 20, 20 });
    EXPECT_TRUE(control.isHighlighted());
    touch::release(&control, { 20, 20 });

    EXPECT_EQ(log.count(ControlEvent::TouchDragExit), 1);
    EXPECT_EQ(log.count(ControlEvent::TouchDragEnter), 1);
    EXPECT_EQ(log.count(ControlEvent::TouchUpInside), 1);
}

TEST(ControlTest, TouchSlopWidensInside)
{
    Control control;
    control.resize(50, 30);
    control.setTouchSlop(20);
    EventLog log(&control);

    touch::press(&control, { 10, 10 });
    // With a slop of 20, x = 65 counts as inside because it lies within 50 + 20 = 70.
    touch::release(&control, { 65, 10 });

    EXPECT_EQ(log.count(ControlEvent::TouchUpInside), 1);
}

TEST(ControlTest, DisabledControlIgnoresTouches)
{
    Control control;
    control.resize(50, 30);
    control.setEnabled(false);
    EventLog log(&control);

    touch::tap(&control, { 10, 10 });

    // No event at all is sent, not even TouchDown.
    EXPECT_TRUE(log.events.isEmpty());
    EXPECT_EQ(control.state(), ControlState::Disabled);
}

TEST(ControlTest, DisablingDuringATouchCancelsIt)
{
    Control control;
    control.resize(50, 30);
    EventLog log(&control);

    touch::press(&control, { 10, 10 });
    control.setEnabled(false);
    // The release after disabling gives no TouchUpInside; the touch ends as TouchCancel.
    touch::release(&control, { 10, 10 });

    EXPECT_EQ(
        log.events, (QList<ControlEvent> { ControlEvent::TouchDown, ControlEvent::TouchCancel }));
    EXPECT_FALSE(control.isHighlighted());
}

TEST(ControlTest, HandlerMayDeleteTheControlOnTap)
{
    auto* control = new Control;
    control->resize(50, 30);
    QObject context;
    bool tapped = false;
    control->addAction(ControlEvent::TouchUpInside, &context, [&] {
        tapped = true;
        delete control;
    });
    // The action deletes the control while the tap is still being handled, and tap must return
    // without using the freed control.
    touch::tap(control, { 5, 5 });
    EXPECT_TRUE(tapped);
}

TEST(ControlTest, AddActionStopsWithItsContext)
{
    Control control;
    control.resize(50, 30);
    int calls = 0;
    {
        QObject context;
        control.addAction(ControlEvent::TouchUpInside, &context, [&] { ++calls; });
        touch::tap(&control);
    }
    // The context is gone, so this second tap does not call the action, and calls stays at 1.
    touch::tap(&control);
    EXPECT_EQ(calls, 1);
}

TEST(ControlTest, StateCombinesFlags)
{
    Control control;
    control.setSelected(true);
    control.setHighlighted(true);
    EXPECT_EQ(control.state(), ControlState::Selected | ControlState::Highlighted);
}

TEST(ButtonTest, PartsFallBackToTheNormalState)
{
    Button button;
    button.setTitle(QStringLiteral("好"));
    button.setTitle(QStringLiteral("按下"), ControlState::Highlighted);
    button.setTitleColor(Qt::red, ControlState::Selected);

    EXPECT_EQ(button.title(ControlState::Normal), QStringLiteral("好"));
    EXPECT_EQ(button.title(ControlState::Highlighted), QStringLiteral("按下"));
    // No Selected title exists, so the combined state takes the Highlighted title rather than the
    // Normal one.
    EXPECT_EQ(
        button.title(ControlState::Highlighted | ControlState::Selected), QStringLiteral("按下"));
    // Disabled has no title of its own and falls back to Normal.
    EXPECT_EQ(button.title(ControlState::Disabled), QStringLiteral("好"));
    // With no colour set for Normal, the title colour is white.
    EXPECT_EQ(button.titleColor(ControlState::Normal), QColor(Qt::white));
    EXPECT_EQ(button.titleColor(ControlState::Selected), QColor(Qt::red));
}

TEST(ButtonTest, CurrentPartsFollowTheTouch)
{
    Button button;
    button.resize(60, 30);
    button.setTitle(QStringLiteral("normal"));
    button.setTitle(QStringLiteral("pressed"), ControlState::Highlighted);

    touch::press(&button, { 5, 5 });
    // currentTitle follows the state: a press inside highlights, dragging out to y = 100 does not,
    // and the release outside leaves the title normal.
    EXPECT_EQ(button.currentTitle(), QStringLiteral("pressed"));
    touch::move(&button, { 5, 100 });
    EXPECT_EQ(button.currentTitle(), QStringLiteral("normal"));
    touch::release(&button, { 5, 100 });
    EXPECT_EQ(button.currentTitle(), QStringLiteral("normal"));
}

TEST(ButtonTest, DrawsTheBackgroundOfTheCurrentState)
{
    Button button;
    button.resize(40, 20);
    button.setBackgroundImage(solid(QColor(0, 200, 0)));
    button.setBackgroundImage(solid(QColor(0, 0, 200)), ControlState::Highlighted);

    // (20, 10) is the middle of the 40 by 20 button.
    EXPECT_EQ(render(button).pixelColor(20, 10), QColor(0, 200, 0));
    button.setHighlighted(true);
    EXPECT_EQ(render(button).pixelColor(20, 10), QColor(0, 0, 200));
}

TEST(ButtonTest, DarkensAndFadesWithoutOwnParts)
{
    Button button;
    button.resize(40, 20);
    button.setBackgroundImage(solid(QColor(200, 200, 200)));
    const QColor normal = render(button).pixelColor(20, 10);

    button.setHighlighted(true);
    const QColor highlighted = render(button).pixelColor(20, 10);
    // With no Highlighted background of its own, the highlighted button is drawn darker than the
    // normal one.
    EXPECT_LT(highlighted.lightness(), normal.lightness());

    button.setHighlighted(false);
    button.setEnabled(false);
    EXPECT_LT(render(button).pixelColor(20, 10).alpha(), 255) << "disabled is drawn faded";

    button.setAdjustsImageWhenDisabled(false);
    // Turning the adjustment off draws the disabled button exactly like the normal one.
    EXPECT_EQ(render(button).pixelColor(20, 10), normal);
}

TEST(ButtonTest, ImageAndTitleAreCentredTogether)
{
    Button button;
    button.resize(200, 44);
    button.setImage(solid(Qt::red, { 20, 20 }));
    button.setTitle(QStringLiteral("标题"));

    const QRectF image = button.imageRect();
    const QRectF title = button.titleRect();
    EXPECT_EQ(image.size(), QSizeF(20, 20));
    EXPECT_NEAR(image.right(), title.left(), 1.0);
    // The margin before the image and the margin after the title match to within 1.5 pixels, so
    // the pair sits centred in 200 pixels; 22 is half the 44-pixel height.
    EXPECT_NEAR(image.left() - 0, 200 - title.right(), 1.5) << "the pair sits in the middle";
    EXPECT_NEAR(image.center().y(), 22, 0.5);

    button.setImageEdgeInsets(QMarginsF(0, 0, 10, 0));
    // A right image inset of 10 moves the image to the left.
    EXPECT_LT(button.imageRect().left(), image.left());
}

TEST(ButtonTest, SizeToFitCoversContentAndBackground)
{
    Button button;
    button.setTitle(QStringLiteral("确定"));
    button.setContentEdgeInsets(QMarginsF(10, 4, 10, 4));
    button.sizeToFit();
    const QSize fitted = button.size();
    // Insets of 10 + 10 and 4 + 4 alone make 20 by 8, so a larger size shows that the title was
    // counted as well.
    EXPECT_GT(fitted.width(), 20);
    EXPECT_GT(fitted.height(), 8);

    button.setBackgroundImage(solid(Qt::gray, { 300, 60 }));
    button.sizeToFit();
    // A 300 by 60 background, larger than the content, sets the fitted size exactly.
    EXPECT_EQ(button.size(), QSize(300, 60));
}
