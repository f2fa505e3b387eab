/*
 * Runs one camera-sized JPEG per case through the photo composer from start to finish. The file is
 * written into the image picker's library folder, the library is opened from the photo pane, the
 * first thumbnail is tapped, the editor is confirmed and the post is sent to the fake server. The
 * request body is then decoded to check the sent image's size and that its four coloured quarters
 * still read in the same order.
 */
#include "platform/services/ImagePicker.h"
#include "platform/services/PhotoEditor.h"
#include "publishing/compose/QXPhotoPaneController.h"
#include "publishing/publish/MediaComposeController.h"
#include "publishing/publish/PublishScreenTestSupport.h"
#include "support/CameraJpeg.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>

namespace {

// One camera: seen is the upright size, orientation the EXIF value written into the file, and sent
// the size expected in the request. sent keeps seen's aspect at 640 wide, so 8000×6000 gives
// 640×480 and 9000×12000 gives 640×12000/9000 = 853.3, sent as 853.
struct CameraCase
{
    const char* name;
    QSize seen; // the photo as it is seen, upright
    int orientation; // how the camera was held (EXIF)
    QSize sent;
};

// Lets GoogleTest print a case by its name in failure messages instead of its raw bytes.
void PrintTo(const CameraCase& c, std::ostream* os)
{
    *os << c.name;
}

class PublishCameraPhotoTest : public PublishScreenTest,
                               public ::testing::WithParamInterface<CameraCase>
{
};

// A photo as today's phones take it, larger decoded whole than a picture reader may
// allocate (QImageReader::allocationLimit(): 128 MB in Qt 6.4, 256 MB later; 48
// megapixels are 192 MB, 200 are 800 MB), is chosen from the library as a member
// chooses it, edited and sent: 640 wide, the way it was seen.
TEST_P(PublishCameraPhotoTest, IsChosenEditedAndSentUprightAndSixHundredFortyWide)
{
    const CameraCase& c = GetParam();
    // The file must be in the library folder before the pane opens the picker, because the test
    // then takes thumbnail 0 as the photo to send.
    ASSERT_TRUE(
        CameraJpeg::save(QDir(ImagePicker::libraryPath()).filePath(QStringLiteral("camera.jpg")),
            c.seen, CameraJpeg::quarters(c.seen), c.orientation));

    auto* screen = open(new MediaComposeController(QXPostTypePhoto));
    auto* pane = dynamic_cast<QXPhotoPaneController*>(screen->paneController(QXPostPanePhoto));
    ASSERT_NE(pane, nullptr);
    // Tapping the library title is what brings up the pane's picker, and the wait below polls for
    // it to exist and be visible.
    ASSERT_TRUE(m_driver->tap(QXPhotoPaneController::kLibraryTitle).ok);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return pane->picker() && pane->picker()->isVisible(); }, 3000));
    QPushButton* thumb = pane->picker()->thumbnail(0);
    ASSERT_NE(thumb, nullptr);
    // The thumbnail's centre is mapped into the window's coordinates because the driver taps by
    // window position.
    ASSERT_TRUE(m_driver->tapAt(thumb->mapTo(&m_window, thumb->rect().center())).ok);
    const auto editorOpen = [&] { return pane->editor() && pane->editor()->isVisible(); };
    const auto refused = [&] { return m_driver->isShowing(QStringLiteral("无法打开这张照片")); };
    // Waits on either outcome, so a refused photo ends the wait at once rather than after 30
    // seconds; the long limit leaves room for decoding a full-size camera file.
    ASSERT_TRUE(QTest::qWaitFor([&] { return editorOpen() || refused(); }, 30000));
    ASSERT_TRUE(editorOpen()) << "the picker said 无法打开这张照片";

    // Confirming the editor hands the edited photo to the pane, which the next wait sees as a
    // non-null item.
    ASSERT_TRUE(m_driver->tap(QStringLiteral("完成")).ok);
    ASSERT_TRUE(QTest::qWaitFor([&] { return pane->item() != nullptr; }, 10000));
    settle();
    tapDone(screen);
    // Exactly one request is expected, the photo post whose path is checked next.
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_server.requestCount() == 1; }, 5000));
    EXPECT_EQ(m_server.lastRequest().apiPath, QStringLiteral("users/1001/photos.cn.json"));
    // The image travels as base64 JPEG in the data field of the body's medium object.
    const QJsonObject medium = QJsonDocument::fromJson(m_server.lastRequest().body)
                                   .object()
                                   .value(QStringLiteral("medium"))
                                   .toObject();
    const QImage sent = QImage::fromData(
        QByteArray::fromBase64(medium.value(QStringLiteral("data")).toString().toLatin1()), "JPG");
    EXPECT_EQ(sent.size(), c.sent);
    // The quarters must come back in the same order for every orientation; for the upside-down
    // case, whose size is the same either way, this is the only check that the turn was applied.
    EXPECT_EQ(CameraJpeg::quartersOf(sent).toStdString(), "red green blue yellow");
}

// The last argument names each instance after its case, such as
// Cameras/PublishCameraPhotoTest.IsChosenEditedAndSentUprightAndSixHundredFortyWide/Of48MegapixelsHeldUpright;
// 12240×16320 is about 199.7 megapixels.
INSTANTIATE_TEST_SUITE_P(Cameras, PublishCameraPhotoTest,
    ::testing::Values(CameraCase { "Of48MegapixelsHeldUpright", QSize(8000, 6000),
                          CameraJpeg::Upright, QSize(640, 480) },
        CameraCase { "Of108MegapixelsHeldTurnedRight", QSize(9000, 12000), CameraJpeg::TurnedRight,
            QSize(640, 853) },
        CameraCase { "Of200MegapixelsHeldTurnedLeft", QSize(12240, 16320), CameraJpeg::TurnedLeft,
            QSize(640, 853) },
        CameraCase { "Of200MegapixelsHeldUpsideDown", QSize(16320, 12240), CameraJpeg::UpsideDown,
            QSize(640, 480) }),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
