/*
 * Drives the image cropper over a phone window through the screen driver, as a member would, then
 * checks what the recording delegate received. It covers the starting zoom and its limits, panning
 * that stops at the crop frame's edges, and the crop rectangle, scale and JPEG handed over on
 * Done. It also covers the busy state that hides the bar and freezes the picture until the action
 * buttons are given back. The rest checks closing, the delegate's lifetime apart from the
 * cropper's, the refusal of an unknown type, and the fixed frames and output sizes of types 1 and
 * 2.
 */
#include "CroppingTestSupport.h"
#include "platform/framework/ImageLoader.h"
#include "platform/kit/Toolbar.h"
#include "platform/kit/ZoomScrollView.h"

namespace {

// Tolerance for window and picture geometry that comes from floating zoom factors.
constexpr qreal kEpsilon = 1e-6;

QImage decoded(const QByteArray& jpeg)
{
    return QImage::fromData(jpeg, "JPEG");
}

// JPEG is lossy, so the test checks a range rather than pure red: compressed red passes and the
// blue rows fail.
bool isReddish(QRgb pixel)
{
    return qRed(pixel) > 200 && qBlue(pixel) < 60;
}

TEST_F(CroppingTest, AWideAvatarPictureStartsFittingTheFrameAndZoomsToTwoAtMost)
{
    QXImageEditingController* cropper = present(scene({ 960, 720 }), 1);
    ZoomScrollView* view = cropper->scrollView();
    // The 720 high picture must fill the 320 high frame, so the starting zoom is 320/720 = 0.444.
    // The 960 wide picture is then 426.7 points wide, wider than the frame, and is centred on x
    // 160.
    EXPECT_NEAR(view->zoomScale(), 0.444, 0.001);
    EXPECT_DOUBLE_EQ(view->minimumZoomScale(), 320.0 / 720);
    // The full height shows in the frame, the picture centred across it.
    EXPECT_NEAR(pictureInWindow().top(), frameInWindow().top(), kEpsilon);
    EXPECT_NEAR(pictureInWindow().bottom(), frameInWindow().bottom(), kEpsilon);
    EXPECT_NEAR(pictureInWindow().center().x(), 160, kEpsilon);
    for (const char* text : { "取消", "移动和缩放", "完成" })
        EXPECT_TRUE(m_driver->find(QString::fromUtf8(text), true)) << text;
    keepScreenshot(QStringLiteral("cropper-avatar.png"));

    // Twelve notches are more than enough to reach the zoom cap of 2, which the next check expects
    // to hold exactly.
    for (int i = 0; i < 12; ++i)
        ASSERT_TRUE(runLine(QStringLiteral("wheel 160 224 120")).ok);
    EXPECT_DOUBLE_EQ(view->zoomScale(), 2);
    ASSERT_TRUE(runLine(QStringLiteral("wheel 160 224 -120 ctrl")).ok);
    // One notch back divides the zoom by the wheel step.
    EXPECT_NEAR(view->zoomScale(), 2 / ZoomScrollView::kWheelZoomStep, kEpsilon);
    // Twelve large notches back must stop at the fit-the-frame minimum, not below it.
    for (int i = 0; i < 12; ++i)
        ASSERT_TRUE(runLine(QStringLiteral("wheel 100 300 -240")).ok);
    EXPECT_DOUBLE_EQ(view->zoomScale(), 320.0 / 720);
}

TEST_F(CroppingTest, TheBackgroundCropOfThePictureTopIsItsFirst234RowsAt960By351)
{
    // Rows 0-233 red, the rest blue: the crop must be all red.
    QXImageEditingController* cropper = present(twoColour({ 640, 853 }, 234), 2);
    // At 0.5 the 640 wide picture fills the 320 wide frame. The 117 point high frame then covers
    // 117/0.5 = 234 picture rows.
    EXPECT_DOUBLE_EQ(cropper->scrollView()->zoomScale(), 0.5);
    // Pulled down until the picture's top meets the frame's top.
    ASSERT_TRUE(runLine(QStringLiteral("swipe 160 200 160 420")).ok);
    EXPECT_NEAR(pictureInWindow().top(), frameInWindow().top(), kEpsilon);
    keepScreenshot(QStringLiteral("cropper-background.png"));

    ASSERT_TRUE(runLine(QStringLiteral("tap 完成")).ok);
    ASSERT_EQ(m_delegate.finished.size(), 1);
    EXPECT_DOUBLE_EQ(m_delegate.finished[0].scale, 0.5);
    const QRectF rect = m_delegate.finished[0].rect;
    EXPECT_NEAR(rect.x(), 0, kEpsilon);
    EXPECT_NEAR(rect.y(), 0, kEpsilon);
    EXPECT_NEAR(rect.width(), 640, kEpsilon);
    // Rows 0 to 233 are exactly the red part. The output scales them by 960/640 = 1.5, giving 960
    // by 351.
    EXPECT_NEAR(rect.height(), 234, kEpsilon);
    ASSERT_EQ(m_delegate.data.size(), 1);
    const QImage crop = decoded(m_delegate.data[0]);
    ASSERT_EQ(crop.size(), QSize(960, 351));
    // The samples take both corners, the centre and a point near the bottom left, so no blue row
    // can have slipped into the crop.
    for (const QPoint at : { QPoint(0, 0), QPoint(480, 175), QPoint(959, 350), QPoint(10, 348) })
        EXPECT_TRUE(isReddish(crop.pixel(at))) << at.x() << "," << at.y();
}

TEST_F(CroppingTest, TheRightEdgeReachesTheFrameAndNoFurther)
{
    present(QImage(960, 720, QImage::Format_RGB32), 1);
    // Dragging 260 points left goes past the edge; the picture must stop with its right edge at
    // the frame's, where the crop ends at column 960.
    ASSERT_TRUE(runLine(QStringLiteral("swipe 300 200 40 200")).ok);
    EXPECT_NEAR(pictureInWindow().right(), frameInWindow().right(), kEpsilon);
    const QRectF atEdge = m_cropper->editingCropRect();
    EXPECT_NEAR(atEdge.right(), 960, kEpsilon);

    // A further diagonal drag at the edge must leave the crop rectangle exactly as it was.
    ASSERT_TRUE(runLine(QStringLiteral("swipe 300 200 20 260")).ok);
    EXPECT_NEAR(pictureInWindow().right(), frameInWindow().right(), kEpsilon);
    EXPECT_EQ(m_cropper->editingCropRect(), atEdge);

    // Zoomed in, the same holds for the bottom edge.
    ASSERT_TRUE(runLine(QStringLiteral("wheel 160 224 360")).ok);
    // Two upward swipes after zooming in push past the bottom, which must clamp at row 720.
    ASSERT_TRUE(runLine(QStringLiteral("swipe 160 380 160 70")).ok);
    ASSERT_TRUE(runLine(QStringLiteral("swipe 160 380 160 70")).ok);
    EXPECT_NEAR(pictureInWindow().bottom(), frameInWindow().bottom(), kEpsilon);
    EXPECT_NEAR(m_cropper->editingCropRect().bottom(), 720, kEpsilon);
}

TEST_F(CroppingTest, AfterAFailedUploadTheActionBarReturnsAndDoneSendsAgain)
{
    present(scene({ 960, 720 }), 1);
    ASSERT_TRUE(runLine(QStringLiteral("tap 完成")).ok);
    ASSERT_EQ(m_delegate.data.size(), 1);
    // The action buttons are already hidden when the delegate is called, so a delegate that
    // answers at once sees the busy state.
    EXPECT_EQ(m_delegate.busyWhenCalled, QList<bool> { true });
    EXPECT_EQ(decoded(m_delegate.data[0]).size(), QSize(640, 640));

    // Busy: the bar says so and the picture is frozen.
    settle();
    EXPECT_TRUE(m_driver->isShowing(QStringLiteral("正在处理，请稍等...")));
    keepScreenshot(QStringLiteral("cropper-busy.png"));
    EXPECT_FALSE(m_driver->isShowing(QStringLiteral("完成")));
    const QRectF before = m_cropper->editingCropRect();
    // The swipe line itself succeeds, but the crop rectangle checked below shows that the frozen
    // picture did not move.
    ASSERT_TRUE(runLine(QStringLiteral("swipe 300 200 40 200")).ok);
    const DriverResult turned = runLine(QStringLiteral("wheel 160 224 240"));
    EXPECT_TRUE(
        turned.message.startsWith(QStringLiteral("nothing at 160,224 turns with the wheel")))
        << "the frozen picture takes no turn: " << qPrintable(turned.message);
    EXPECT_EQ(m_cropper->editingCropRect(), before);

    // The upload failed: the profile gives the action bar back.
    m_cropper->showToolbarActionButton(true);
    settle();
    EXPECT_FALSE(m_driver->isShowing(QStringLiteral("正在处理，请稍等...")));
    ASSERT_TRUE(runLine(QStringLiteral("swipe 300 200 40 200")).ok);
    ASSERT_TRUE(runLine(QStringLiteral("tap 完成")).ok);
    ASSERT_EQ(m_delegate.data.size(), 2);
    // The second hand-over carries the moved rectangle, not a stale one.
    EXPECT_NE(m_delegate.finished[1].rect, before);
}

TEST_F(CroppingTest, CancelClosesTheCropperAndNothingIsKept)
{
    present(scene({ 640, 853 }), 2);
    EXPECT_GT(Screen::liveCount(), m_startLive);
    ASSERT_TRUE(runLine(QStringLiteral("wheel 160 223 120")).ok);
    keepScreenshot(QStringLiteral("cropper-background-zoomed.png"));
    ASSERT_TRUE(runLine(QStringLiteral("tap 取消")).ok);
    settle();
    EXPECT_TRUE(m_cropper.isNull());
    // The cropper screen has been destroyed, not just hidden, so the live screen count is back
    // where it started.
    EXPECT_EQ(Screen::liveCount(), m_startLive);
    EXPECT_TRUE(m_delegate.data.isEmpty());
    EXPECT_FALSE(m_driver->isShowing(QStringLiteral("移动和缩放")));
}

TEST_F(CroppingTest, TheDelegateClosingTheCropperOnSuccessEndsIt)
{
    // The delegate dismisses the cropper from inside its data callback.
    m_delegate.onData = [](QXImageEditingController* cropper) { cropper->dismiss(); };
    present(QImage(960, 720, QImage::Format_RGB32), 1);
    ASSERT_TRUE(runLine(QStringLiteral("tap 完成")).ok);
    settle();
    EXPECT_EQ(m_delegate.data.size(), 1);
    EXPECT_TRUE(m_cropper.isNull());
    EXPECT_EQ(Screen::liveCount(), m_startLive);
}

TEST_F(CroppingTest, TheCropperDoesNotKeepItsDelegateAlive)
{
    auto* profile = new RecordingEditingDelegate;
    QPointer<QObject> watched(profile);
    auto* cropper
        = new QXImageEditingController(QImage(960, 720, QImage::Format_RGB32), profile, 1);
    ModalPresenter::forWindow(&m_window)->present(std::unique_ptr<Screen>(cropper));
    settle();
    m_cropper = cropper;
    // The cropper holds the delegate without owning it.
    EXPECT_EQ(cropper->delegate(), profile);

    delete profile; // the profile goes while the cropper shows
    EXPECT_TRUE(watched.isNull());
    // Once the delegate is deleted, the cropper reports none instead of a dangling pointer.
    EXPECT_EQ(cropper->delegate(), nullptr);
    ASSERT_TRUE(runLine(QStringLiteral("tap 完成")).ok);
    // The wheel still works after Done, which shows the picture was not frozen.
    ASSERT_TRUE(runLine(QStringLiteral("wheel 160 224 120")).ok);
    settle();
    // Nobody to hand the crop to: no busy bar that would never end.
    EXPECT_TRUE(cropper->isShowingActionButtons());
    ASSERT_TRUE(runLine(QStringLiteral("tap 取消")).ok);
    settle();
    EXPECT_TRUE(m_cropper.isNull());
    EXPECT_EQ(Screen::liveCount(), m_startLive);
}

TEST_F(CroppingTest, ClosingTheCropperLeavesItsDelegateAlone)
{
    auto profile = std::make_unique<RecordingEditingDelegate>();
    QPointer<QObject> watched(profile.get());
    auto* cropper
        = new QXImageEditingController(QImage(960, 720, QImage::Format_RGB32), profile.get(), 2);
    ModalPresenter::forWindow(&m_window)->present(std::unique_ptr<Screen>(cropper));
    settle();
    cropper->dismiss();
    settle();
    // Dismissing the cropper must not delete the delegate, which the unique_ptr still owns.
    EXPECT_FALSE(watched.isNull());
}

TEST_F(CroppingTest, AnUnknownTypeIsRefused)
{
    // Type 3 is neither of the two known types.
    QXImageEditingController* cropper = present(QImage(960, 720, QImage::Format_RGB32), 3);
    EXPECT_TRUE(cropper->cropRect().isEmpty());
    EXPECT_TRUE(QXImageEditingController::outputSize(3).isEmpty());
    EXPECT_TRUE(m_driver->isShowing(QStringLiteral("取消")));
    EXPECT_FALSE(m_driver->isShowing(QStringLiteral("完成")));
    // Calling done() directly, with no Done button shown, must still hand nothing over and leave
    // the bar as it was.
    cropper->done();
    EXPECT_TRUE(
        cropper->imageDataFromEditingImage(cropper->image(), 1, { 0, 0, 100, 100 }).isEmpty());
    EXPECT_TRUE(m_delegate.finished.isEmpty());
    EXPECT_TRUE(m_delegate.data.isEmpty());
    EXPECT_TRUE(cropper->isShowingActionButtons());
}

TEST_F(CroppingTest, WithoutAPictureThereIsNoData)
{
    QXImageEditingController* cropper = present(QImage(960, 720, QImage::Format_RGB32), 1);
    // A null picture yields no data and never enters the busy state.
    EXPECT_TRUE(cropper->imageDataFromEditingImage(QImage(), 1, { 0, 0, 10, 10 }).isEmpty());
    EXPECT_TRUE(cropper->isShowingActionButtons());
}

TEST_F(CroppingTest, TheOutputSizesAndMasksOfTheTwoTypes)
{
    EXPECT_EQ(QXImageEditingController::outputSize(1), QSize(640, 640));
    EXPECT_EQ(QXImageEditingController::outputSize(2), QSize(960, 351));
    EXPECT_EQ(QXImageEditingController::cropFrameInWindow(1), QRect(0, 64, 320, 320));
    // Each output is a whole multiple of its frame: 640/320 = 2 for type 1, and for type 2 both
    // 960/320 and 351/117 are 3.
    EXPECT_EQ(QXImageEditingController::cropFrameInWindow(2), QRect(0, 165, 320, 117));
    for (const int type : { 1, 2 }) {
        const QString mask = QXImageEditingController::maskImageName(type);
        EXPECT_FALSE(ImageLoader::shared().pixmap(mask).isNull()) << qPrintable(mask);
        EXPECT_EQ(ImageLoader::shared().pointSize(mask), QSizeF(320, 460)) << qPrintable(mask);
    }
}

} // namespace
