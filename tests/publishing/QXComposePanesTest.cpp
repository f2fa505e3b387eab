/*
 * Drives the compose screen's emoji, photo and share panes through the window's driver, as a
 * finger would, and checks the text, the pane values, the tab marks and the geometry. Each test
 * points the app's data directory at a fresh temporary directory before the shared compose setup
 * runs. It can seed library photos with known colours or a disc, opens a compose screen of one
 * type and reaches the panes by slot. The photo tests go from the picker to the editor to the
 * pane's preview, and each step waits with a timeout.
 */
#include "core/app/AppAccount.h"
#include "core/server/QXError.h"
#include "platform/framework/StyledButton.h"
#include "platform/kit/ModalPresenter.h"
#include "platform/kit/Switch.h"
#include "platform/net/NetError.h"
#include "platform/services/ImagePicker.h"
#include "platform/services/PhotoEditor.h"
#include "platform/store/AppPaths.h"
#include "publishing/compose/QXEmojiPaneController.h"
#include "publishing/compose/QXPhotoPaneController.h"
#include "publishing/compose/QXSharePaneController.h"
#include "shell/widgets/QXEmojiView.h"
#include "tests/platform/framework/TableTestSupport.h"
#include "tests/publishing/ComposeTestSupport.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

class ComposePanesTest : public ComposeTest
{
protected:
    // The data directory is set before the base setup, so everything the base installs already
    // sees the temporary directory. An invalid temporary directory stops the test here.
    void SetUp() override
    {
        ASSERT_TRUE(m_data.isValid());
        AppPaths::setDataDirectory(m_data.path());
        ComposeTest::SetUp();
    }

    void TearDown() override
    {
        // Paths are reset only after the base teardown, which still runs against the test's
        // directory. The directory itself goes away with m_data when the fixture is destroyed.
        ComposeTest::TearDown();
        AppPaths::resetForTests();
    }

    /// Puts a photo of `size` into the library: four coloured quarters, red at the top left.
    static void seedPhoto(const QSize& size, const QString& name = QStringLiteral("photo.jpg"))
    {
        // Each quarter has its own colour, so a turn can be read from the corners afterwards. The
        // sizes are split as w and size - w so that odd sizes leave no unpainted row or column.
        QImage image(size, QImage::Format_RGB32);
        QPainter painter(&image);
        const int w = size.width() / 2;
        const int h = size.height() / 2;
        painter.fillRect(0, 0, w, h, Qt::red);
        painter.fillRect(w, 0, size.width() - w, h, Qt::green);
        painter.fillRect(0, h, w, size.height() - h, Qt::blue);
        painter.fillRect(w, h, size.width() - w, size.height() - h, Qt::yellow);
        painter.end();
        // The photo is saved as JPEG at quality 90, so colours come back near the originals but
        // not exact. That is why the tests compare colours against margins.
        ASSERT_TRUE(image.save(QDir(ImagePicker::libraryPath()).filePath(name), "JPG", 90));
    }

    /// Puts a photo of `size` into the library: a black disc of `diameter` at `centre` on
    /// white.
    static void seedDisc(const QSize& size, QPoint centre, int diameter)
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        // Antialiasing softens the disc's edge. darkBox counts only pixels with grey below 100, so
        // most of the soft rim stays out of the measured box.
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        painter.drawEllipse(QPointF(centre), diameter / 2.0, diameter / 2.0);
        painter.end();
        // The file name is fixed, so a second call would overwrite the photo. chooseAndKeep always
        // takes thumbnail 0.
        ASSERT_TRUE(image.save(
            QDir(ImagePicker::libraryPath()).filePath(QStringLiteral("discs.jpg")), "JPG", 90));
    }

    /// Chooses the library's only photo, keeps it as it is in the editor and waits for the
    /// pane's preview.
    void chooseAndKeep(QXPhotoPaneController* photo)
    {
        // Each stage waits for the next controller to exist and be visible: up to 3 seconds for
        // the picker and up to 10 for the editor and the item, since the full-size photo is loaded
        // and encoded.
        ASSERT_TRUE(m_driver->tap(QXPhotoPaneController::kLibraryTitle).ok);
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return photo->picker() && photo->picker()->isVisible(); }, 3000));
        QPushButton* thumb = photo->picker()->thumbnail(0);
        ASSERT_NE(thumb, nullptr);
        // The driver taps window points, so the thumbnail's centre is mapped into window
        // coordinates first.
        ASSERT_TRUE(m_driver->tapAt(thumb->mapTo(&m_window, thumb->rect().center())).ok);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return photo->editor() && photo->editor()->isVisible(); }, 10000));
        ASSERT_TRUE(m_driver->tap(QStringLiteral("完成")).ok);
        // The pane's item appears only after the editor's result is encoded. settle then lets the
        // preview and its layout finish.
        ASSERT_TRUE(QTest::qWaitFor([&] { return photo->item() != nullptr; }, 10000));
        settle();
    }

    /// A finger on the emoji `index` of the grid.
    void tapEmoji(QXEmojiView* grid, int index)
    {
        // emojiFrame gives the cell of an index for a grid of the given width, so the tap lands on
        // the cell the grid draws.
        const QPoint at = QXEmojiView::emojiFrame(index, grid->width()).center().toPoint();
        ASSERT_TRUE(m_driver->tapAt(grid->mapTo(&m_window, at)).ok);
        settle();
    }

    template <class Pane> static Pane* pane(QXPostController* screen, int slot)
    {
        // dynamic_cast gives null when the slot holds another kind of controller. The tests assert
        // against that.
        return dynamic_cast<Pane*>(screen->paneController(slot));
    }

    QTemporaryDir m_data;
};

TEST_F(ComposePanesTest, ATappedEmojiLandsAtTheCaretAndASelectionStaysBehindIt)
{
    TestComposeScreen* screen = open(QXPostTypeMood);
    auto* emoji = pane<QXEmojiPaneController>(screen, QXPostPaneEmoji);
    ASSERT_NE(emoji, nullptr);
    // This text is four UTF-16 units. Putting the caret at 2 means the emoji should go between the
    // two halves.
    screen->setText(QStringLiteral("今天开心"));
    QTextCursor cursor = screen->textView()->textCursor();
    cursor.setPosition(2);
    screen->textView()->setTextCursor(cursor);

    tapTab(screen, QXPostPaneEmoji);
    ASSERT_FALSE(screen->isKeyboardUp());
    QXEmojiView* grid = emoji->emojiView();
    ASSERT_NE(grid, nullptr);
    // The grid starts 10 points down in the 216-high pane area and fills the rest: 10 + 206 = 216,
    // and it is 320 wide.
    EXPECT_EQ(grid->geometry(), QRect(0, 10, 320, 206));
    const QString first = grid->symbolArray().at(0);
    tapEmoji(grid, 0);
    EXPECT_EQ(screen->text(), QStringLiteral("今天") + first + QStringLiteral("开心"));
    EXPECT_EQ(screen->textView()->textCursor().position(), 2 + first.size()) << "caret after it";
    // The count is against the mood default of 140: four characters plus however many UTF-16 units
    // the emoji takes.
    EXPECT_EQ(screen->hintLabel()->remaining(), 140 - 4 - int(first.size()));

    // A selection of the last two characters moves behind the emoji, still selected.
    screen->setText(QStringLiteral("abcd"));
    cursor = screen->textView()->textCursor();
    cursor.setPosition(2);
    cursor.setPosition(4, QTextCursor::KeepAnchor);
    screen->textView()->setTextCursor(cursor);
    const QString third = grid->symbolArray().at(2);
    tapEmoji(grid, 2);
    EXPECT_EQ(screen->text(), QStringLiteral("ab") + third + QStringLiteral("cd"));
    EXPECT_EQ(screen->textView()->textCursor().selectedText(), QStringLiteral("cd"));
    EXPECT_EQ(screen->objectForPane(QXPostPaneEmoji), nullptr) << "the emoji pane has no value";
    screenshot(QStringLiteral("compose-emoji-pane.png"));
}

TEST_F(ComposePanesTest, APhotoFromTheLibraryIsTurnedCroppedSizedAndPreviewed)
{
    // A 2000 x 1500 photo, landscape 4:3. The steps below turn it, cut it and size it for sending.
    seedPhoto(QSize(2000, 1500));
    TestComposeScreen* screen = open(QXPostTypePhoto);
    auto* photo = pane<QXPhotoPaneController>(screen, QXPostPanePhoto);
    ASSERT_NE(photo, nullptr);
    EXPECT_EQ(screen->selectedViewController(), photo);
    EXPECT_EQ(photo->cameraButton(), nullptr) << "no camera here, no camera button";
    EXPECT_FALSE(m_driver->isShowing(QXPhotoPaneController::kCameraTitle));
    // With only the library button, that button spans 9 + 302 + 9 = 320 and sits 20 down.
    EXPECT_EQ(photo->pickerButton()->geometry(), QRect(9, 20, 302, 45));
    screenshot(QStringLiteral("compose-photo-pane-empty.png"));

    ASSERT_TRUE(m_driver->tap(QXPhotoPaneController::kLibraryTitle).ok);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return photo->picker() && photo->picker()->isVisible(); }, 3000));
    // The picker is held in a QPointer because it may be deleted once the editor takes over, and a
    // raw pointer would then dangle.
    QPointer<ImagePicker> picker = photo->picker();
    ASSERT_EQ(picker->files().size(), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return picker->thumbnail(0) != nullptr; }, 3000));
    QPushButton* thumb = picker->thumbnail(0);
    ASSERT_TRUE(m_driver->tapAt(thumb->mapTo(&m_window, thumb->rect().center())).ok);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return photo->editor() && photo->editor()->isVisible(); }, 5000));
    EXPECT_TRUE(picker.isNull() || !picker->isVisible()) << "the picker made way for the editor";

    // Turned right (1500 x 2000), then cut to 3:4 keeps it whole; 4:3 keeps 1500 x 1125.
    ASSERT_TRUE(m_driver->tap(QStringLiteral("右转")).ok);
    ASSERT_TRUE(m_driver->tap(QStringLiteral("4:3")).ok);
    ASSERT_TRUE(m_driver->tap(QStringLiteral("完成")).ok);
    ASSERT_TRUE(QTest::qWaitFor([&] { return photo->item() != nullptr; }, 10000));
    settle();

    const auto item = screen->objectForPane<QXPhotoItem>(QXPostPanePhoto);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->mimeType(), QStringLiteral("jpg"));
    // 1500 x 1125 scaled to 640 wide gives 1125 × 640 / 1500 = 480 high.
    EXPECT_EQ(item->size(), QSize(640, 480)) << "sized down to 640 wide";
    // The item carries the photo as base64 text. Decoding it must give a 640 x 480 JPEG, and the
    // text must be one unbroken line.
    const QImage decoded = QImage::fromData(QByteArray::fromBase64(item->data().toLatin1()), "JPG");
    ASSERT_EQ(decoded.size(), QSize(640, 480));
    EXPECT_FALSE(item->data().contains(QLatin1Char('\n')));
    // Turned right, the blue bottom-left quarter is now at the top left.
    const QColor topLeft(decoded.pixel(20, 20));
    // The point 20,20 lies deep inside the blue quarter. The margins allow for JPEG colour shift.
    EXPECT_GT(topLeft.blue(), 150);
    EXPECT_LT(topLeft.red(), 100);
    EXPECT_EQ(photo->previewImage().size(), QSize(640, 480)) << "264:199 of 640 is 482, clipped";

    EXPECT_TRUE(photo->photoView()->isVisible());
    EXPECT_TRUE(photo->clearButton()->isVisible());
    EXPECT_FALSE(photo->pickerButton()->isVisible());
    EXPECT_TRUE(screen->postBar()->tabView(QXPostPanePhoto)->isSelected()) << "photo tab marked";
    // In the keyboard's 216 points: as much room under the preview as its clear button
    // takes above it, the preview's proportions kept.
    const QRect preview = photo->photoView()->geometry();
    EXPECT_EQ(preview.top(), 15);
    // bottom() is the last row inside the rect, so height - 1 - bottom is the number of free rows
    // under the preview.
    EXPECT_GE(photo->height() - 1 - preview.bottom(), 12) << "room under the preview";
    EXPECT_NEAR(double(preview.width()) / preview.height(), 264.0 / 199.0, 0.01);
    EXPECT_EQ(preview.center().x(), photo->rect().center().x());
    EXPECT_TRUE(photo->rect().contains(preview)) << "not clipped";
    EXPECT_TRUE(photo->rect().contains(photo->clearButton()->geometry()));
    screenshot(QStringLiteral("compose-photo-pane-photo.png"));

    // Clearing takes the photo away and brings the button back.
    EXPECT_FALSE(m_window.keyboard()->isVisible()) << "the pane stays uncovered";
    // The tap lands 15,15 into the clear button, mapped to the window. The picker button coming
    // back is the sign that the clear was handled, so the wait is on it.
    ASSERT_TRUE(m_driver->tapAt(photo->clearButton()->mapTo(&m_window, QPoint(15, 15))).ok);
    ASSERT_TRUE(QTest::qWaitFor([&] { return photo->pickerButton()->isVisible(); }, 3000));
    EXPECT_EQ(screen->objectForPane(QXPostPanePhoto), nullptr);
    EXPECT_FALSE(photo->clearButton()->isVisible());
    EXPECT_FALSE(photo->photoView()->isVisible());
    EXPECT_FALSE(screen->postBar()->tabView(QXPostPanePhoto)->isSelected());
}

TEST_F(ComposePanesTest, PreviewIsTheTopOfThePhotoInThePreviewsProportions)
{
    // A part keeps the full width and takes width × 199 / 264 rows from the top. For 480 x 800
    // that is about 362. For 640 x 480 it is 482, just over 480, and the image is kept whole.
    EXPECT_EQ(QXPhotoPaneController::previewPart(QImage(640, 480, QImage::Format_RGB32)).size(),
        QSize(640, 480));
    EXPECT_EQ(QXPhotoPaneController::previewPart(QImage(480, 800, QImage::Format_RGB32)).size(),
        QSize(480, 362));
    // Wider than the preview: the part keeps the preview's proportions, from the left.
    EXPECT_EQ(QXPhotoPaneController::previewPart(QImage(640, 32, QImage::Format_RGB32)).size(),
        QSize(42, 32));
    // Here 482 is well over 400, so the height decides and the width becomes 400 × 264 / 199 ≈
    // 531, taken from the left.
    EXPECT_EQ(QXPhotoPaneController::previewPart(QImage(640, 400, QImage::Format_RGB32)).size(),
        QSize(531, 400));
    // A one-row strip still gives a one-pixel part, because 1 × 264 / 199 rounds to 1, not 0.
    EXPECT_EQ(QXPhotoPaneController::previewPart(QImage(640, 1, QImage::Format_RGB32)).size(),
        QSize(1, 1));
    // An item made from a null image keeps the jpg type but carries no data.
    const auto empty = QXPhotoItem::itemWithImage(QImage());
    EXPECT_TRUE(empty->data().isEmpty());
    EXPECT_EQ(empty->mimeType(), QStringLiteral("jpg"));
}

// One photo shape: where the disc goes in it, and the sizes expected for upload (sent) and for the
// pane's preview.
struct PreviewShapeCase
{
    const char* name;
    QSize photo;
    QPoint disc; // the disc's centre
    int diameter;
    QSize sent;
    QSize preview;
};

// Makes gtest name a case by its name in messages instead of dumping its bytes.
void PrintTo(const PreviewShapeCase& c, std::ostream* os)
{
    *os << c.name;
}

class ComposePreviewShapeTest : public ComposePanesTest,
                                public ::testing::WithParamInterface<PreviewShapeCase>
{
};

// The bounding box of the dark pixels of `image`.
QRect darkBox(const QImage& image)
{
    // A default QRect is empty, and a union with it gives the other rect, so the box grows from
    // the first dark pixel. With no dark pixel the result stays empty.
    QRect box;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qGray(image.pixel(x, y)) < 100)
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

// Whatever a photo's shape, its preview is a part of it in the preview's own proportions,
// so a disc in the photo is a disc on the screen: measured in the preview as drawn.
TEST_P(ComposePreviewShapeTest, ADiscInThePhotoIsRoundInThePreview)
{
    const PreviewShapeCase& c = GetParam();
    seedDisc(c.photo, c.disc, c.diameter);
    TestComposeScreen* screen = open(QXPostTypePhoto);
    auto* photo = pane<QXPhotoPaneController>(screen, QXPostPanePhoto);
    chooseAndKeep(photo);
    ASSERT_NE(photo->item(), nullptr);
    EXPECT_EQ(photo->item()->size(), c.sent);
    EXPECT_EQ(photo->previewImage().size(), c.preview);

    // grab renders the photo view as drawn, so the check covers scaling and placement, not only
    // the image handed to the view.
    const QImage drawn = photo->photoView()->grab().toImage();
    const QRect disc = darkBox(drawn);
    ASSERT_FALSE(disc.isEmpty());
    // A 4-pixel inset means the disc must lie wholly inside the preview and not be cut by its
    // edges.
    EXPECT_TRUE(drawn.rect().adjusted(4, 4, -4, -4).contains(disc))
        << "the whole disc, inside the rim";
    // A preview drawn out of proportion would stretch the disc into an ellipse. Round means equal
    // within 4 pixels.
    EXPECT_LE(std::abs(disc.width() - disc.height()), 4)
        << "drawn " << disc.width() << " x " << disc.height();
    screenshot(QStringLiteral("compose-photo-pane-%1.png").arg(QString::fromLatin1(c.name)));
}

// VeryWide: at 640 wide it is 32 high, and its preview is 32 × 264 / 199 ≈ 42 wide. VeryTall: at
// 640 wide it would be 12800 high, so it is held at 2560, which is 2560 × 200 / 4000 = 128 wide,
// and its preview is ≈ 96 high. Each disc lies inside the shown part after scaling.
INSTANTIATE_TEST_SUITE_P(Shapes, ComposePreviewShapeTest,
    ::testing::Values(
        // 640 x 32 for upload; its left 42 x 32 in the preview, not the whole strip.
        PreviewShapeCase {
            "VeryWide", QSize(4000, 200), QPoint(100, 100), 160, QSize(640, 32), QSize(42, 32) },
        // 128 x 2560 for upload (held to 2,560 high); its top 128 x 96, as ever.
        PreviewShapeCase {
            "VeryTall", QSize(200, 4000), QPoint(100, 75), 120, QSize(128, 2560), QSize(128, 96) },
        // A 4:3 photo, a point short of the preview's height, fills the preview as ever.
        PreviewShapeCase { "FourByThree", QSize(2000, 1500), QPoint(1000, 750), 1000,
            QSize(640, 480), QSize(640, 480) }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ComposePanesTest, ACancelledPickerOrEditorLeavesThePaneAsItWas)
{
    // Cancel is tried twice: the picker by a tap, then the editor, which is reached by calling the
    // pane's and the picker's methods directly.
    seedPhoto(QSize(800, 600));
    TestComposeScreen* screen = open(QXPostTypePhoto);
    auto* photo = pane<QXPhotoPaneController>(screen, QXPostPanePhoto);
    ASSERT_TRUE(m_driver->tap(QXPhotoPaneController::kLibraryTitle).ok);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return photo->picker() && photo->picker()->isVisible(); }, 3000));
    ASSERT_TRUE(m_driver->tap(QStringLiteral("取消")).ok);
    // The pane drops its picker on cancel, so waiting for null shows that the cancel went through.
    ASSERT_TRUE(QTest::qWaitFor([&] { return photo->picker() == nullptr; }, 3000));
    settle();
    EXPECT_TRUE(photo->pickerButton()->isVisible());
    EXPECT_EQ(photo->item(), nullptr);

    photo->onPickerButtonTapped();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return photo->picker() && photo->picker()->isVisible(); }, 3000));
    photo->picker()->choose(0);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return photo->editor() && photo->editor()->isVisible(); }, 5000));
    ASSERT_TRUE(m_driver->tap(QStringLiteral("取消")).ok);
    ASSERT_TRUE(QTest::qWaitFor([&] { return photo->editor() == nullptr; }, 3000));
    EXPECT_EQ(photo->item(), nullptr);
    EXPECT_FALSE(screen->postBar()->tabView(QXPostPanePhoto)->isSelected());
}

TEST_F(ComposePanesTest, ShareSwitchesFollowTheAccountsBindings)
{
    // Only Sina is bound before the screen opens. Tencent stays unbound, so its switch goes
    // through binding below.
    AppAccount::account().setThirdpart(
        QXThirdPartSina, std::make_shared<QXThirdPart>(QXThirdPartSina));
    TestComposeScreen* screen = open(QXPostTypeMood);
    auto* share = pane<QXSharePaneController>(screen, QXPostPaneShare);
    ASSERT_NE(share, nullptr);
    const auto item = screen->objectForPane<QXShareItem>(QXPostPaneShare);
    ASSERT_NE(item, nullptr) << "made when the view loaded";
    EXPECT_FALSE(item->isSharing());

    tapTab(screen, QXPostPaneShare);
    ASSERT_TRUE(share->isVisible());
    EXPECT_TRUE(m_driver->isShowing(QXSharePaneController::kSectionTitle));
    EXPECT_TRUE(m_driver->isShowing(QXSharePaneController::kSinaCaption));
    EXPECT_TRUE(m_driver->isShowing(QXSharePaneController::kTencentCaption));

    // A bound micro-blog turns on at once and marks the tab.
    Switch* sina = share->sinaSwitch();
    ASSERT_TRUE(m_driver->tapAt(sina->mapTo(&m_window, sina->rect().center())).ok);
    settle();
    EXPECT_TRUE(sina->isOn());
    EXPECT_TRUE(item->isShareToSina());
    EXPECT_TRUE(screen->postBar()->tabView(QXPostPaneShare)->isSelected());
    // connect() lists only the switched-on services, here Sina with status 1. With both off it is
    // empty.
    EXPECT_EQ(item->connect(), (QJsonObject { { "sinaStatus", 1 } }));
    screenshot(QStringLiteral("compose-share-pane.png"));

    // An unbound one that fails to bind goes back off with the reason.
    share->tenrSwitch()->setOn(true);
    // The bind callbacks are called directly in place of a real authorization, after the switch is
    // turned on by hand.
    share->bindDidFailWithError(QXError::withCode(500), QXThirdPartTencent);
    EXPECT_FALSE(share->tenrSwitch()->isOn());
    EXPECT_FALSE(item->isShareToTenr());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return m_driver->isShowing(QXSharePaneController::kBindFailedMessage); }, 2000));
    // The alert is dismissed so the later check for a missing failure message is not fooled by
    // this one.
    ASSERT_TRUE(runLine(QStringLiteral("alert 确定")).ok);

    // Leaving the authorization turns the switch off quietly.
    share->tenrSwitch()->setOn(true);
    // A cancelled network error turns the switch off without any alert.
    share->bindDidFailWithError(QXError::withCode(NetErrorCode::kCancelled), QXThirdPartTencent);
    EXPECT_FALSE(share->tenrSwitch()->isOn());
    settle();
    EXPECT_FALSE(m_driver->isShowing(QXSharePaneController::kBindFailedMessage));

    // A binding that succeeds leaves it on.
    share->bindDidFinish(std::make_shared<QXThirdPart>(QXThirdPartTencent));
    EXPECT_TRUE(share->tenrSwitch()->isOn());
    EXPECT_TRUE(item->isShareToTenr());

    // Both off: no sharing and the tab unmarked.
    for (Switch* control : { share->sinaSwitch(), share->tenrSwitch() })
        ASSERT_TRUE(m_driver->tapAt(control->mapTo(&m_window, control->rect().center())).ok);
    // Sina was on from the tap and Tencent from the finished bind, so one tap each turns both off.
    settle();
    EXPECT_FALSE(item->isSharing());
    EXPECT_TRUE(item->connect().isEmpty());
    EXPECT_FALSE(screen->postBar()->tabView(QXPostPaneShare)->isSelected());
}

TEST_F(ComposePanesTest, TheSharePaneStandsStillUnderAFinger)
{
    TestComposeScreen* screen = open(QXPostTypeMood);
    auto* share = pane<QXSharePaneController>(screen, QXPostPaneShare);
    ASSERT_NE(share, nullptr);
    tapTab(screen, QXPostPaneShare);
    ASSERT_TRUE(share->isVisible());
    TableView* table = share->tableView();
    const qreal rest = table->contentOffset().y();
    // Both offsets from the drag must equal the resting offset. A pane that scrolled under the
    // finger would report another value.
    EXPECT_EQ(tabletest::offsetsWhileDragged(table), qMakePair(rest, rest));
}

TEST_F(ComposePanesTest, AScreenWithoutTheShareTabHasNoShareValue)
{
    TestComposeScreen* screen = open(QXPostTypeComment);
    // A comment screen shows only tabs 0 and 1. The share controller exists for the slot, but no
    // share item is made, unlike on a mood screen.
    EXPECT_NE(screen->paneController(QXPostPaneShare), nullptr);
    EXPECT_EQ(screen->objectForPane(QXPostPaneShare), nullptr);
}

} // namespace
