#include "platform/services/PhotoEditor.h"

#include "platform/kit/Animator.h"
#include "platform/kit/ScreenDriver.h"
#include "platform/kit/Window.h"
#include "platform/services/FramePack.h"
#include "platform/services/PhotoEdit.h"
#include "platform/services/PhotoEditorCanvas.h"

#include <QDir>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <gtest/gtest.h>
#include <minizip/zip.h>

namespace {

// Writes a zip with the given entries (name -> bytes).
bool writeZip(const QString& path, const QList<QPair<QString, QByteArray>>& entries)
{
    zipFile zip = zipOpen(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    if (!zip)
        return false;
    for (const auto& [name, data] : entries) {
        zip_fileinfo info {};
        if (zipOpenNewFileInZip(zip, name.toUtf8().constData(), &info, nullptr, 0, nullptr, 0,
                nullptr, Z_DEFLATED, Z_DEFAULT_COMPRESSION)
            != ZIP_OK)
            return false;
        zipWriteInFileInZip(zip, data.constData(), unsigned(data.size()));
        zipCloseFileInZip(zip);
    }
    return zipClose(zip, nullptr) == ZIP_OK;
}

const QByteArray kSquareSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10">
<path fill="#00ff00" fill-rule="evenodd" d="M0 0H10V10H0Z M2 2V8H8V2Z"/></svg>)";

QByteArray manifest(const QString& file)
{
    return QStringLiteral(R"({"name":"测试","frames":[{"id":"a","title":"绿边","file":"%1"}]})")
        .arg(file)
        .toUtf8();
}

// Four coloured quarters: red top left, green top right, blue bottom left, white bottom right.
QImage quarters(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    QPainter p(&image);
    p.fillRect(0, 0, w / 2, h / 2, Qt::red);
    p.fillRect(w / 2, 0, w - w / 2, h / 2, Qt::green);
    p.fillRect(0, h / 2, w / 2, h - h / 2, Qt::blue);
    p.fillRect(w / 2, h / 2, w - w / 2, h - h / 2, Qt::white);
    return image;
}

TEST(FramePack, TheBundledPackLoadsWithItsFrames)
{
    const QList<FramePack> packs = FramePack::loadAll(FramePack::bundledDirectory());
    ASSERT_FALSE(packs.isEmpty()) << qPrintable(FramePack::bundledDirectory());
    const FramePack& pack = packs.first();
    EXPECT_EQ(pack.name(), QStringLiteral("基本相框"));
    ASSERT_EQ(pack.frames().size(), 3);
    const QImage frame = pack.render(0, QSize(300, 200));
    ASSERT_EQ(frame.size(), QSize(300, 200));
    EXPECT_EQ(qAlpha(frame.pixel(150, 100)), 0) << "the photo shows through the middle";
    EXPECT_EQ(qAlpha(frame.pixel(2, 2)), 255) << "the border covers the edge";
    EXPECT_TRUE(pack.render(7, QSize(10, 10)).isNull());
}

TEST(FramePack, BrokenOrHostilePacksAreRefused)
{
    QTemporaryDir dir;
    struct Case
    {
        const char* label;
        QList<QPair<QString, QByteArray>> entries;
        bool loads;
    };
    QList<QPair<QString, QByteArray>> tooMany { { "manifest.json", manifest("a.svg") },
        { "a.svg", kSquareSvg } };
    for (int i = 0; i < FramePack::kMaxEntries; ++i)
        tooMany.append({ QStringLiteral("x%1.txt").arg(i), "x" });
    const QList<Case> cases {
        { "good", { { "manifest.json", manifest("a.svg") }, { "a.svg", kSquareSvg } }, true },
        { "no manifest", { { "a.svg", kSquareSvg } }, false },
        { "manifest not json", { { "manifest.json", "{oops" }, { "a.svg", kSquareSvg } }, false },
        { "missing frame", { { "manifest.json", manifest("b.svg") }, { "a.svg", kSquareSvg } },
            false },
        { "path in the name",
            { { "manifest.json", manifest("../a.svg") }, { "../a.svg", kSquareSvg } }, false },
        { "not an image", { { "manifest.json", manifest("a.svg") }, { "a.svg", "hello" } }, false },
        { "too big",
            { { "manifest.json", manifest("a.svg") },
                { "a.svg", kSquareSvg + QByteArray(FramePack::kMaxEntryBytes, ' ') } },
            false },
        { "too many entries", tooMany, false },
    };
    int n = 0;
    for (const Case& c : cases) {
        const QString path = dir.filePath(QStringLiteral("pack%1.zip").arg(n++));
        ASSERT_TRUE(writeZip(path, c.entries)) << c.label;
        EXPECT_EQ(FramePack::load(path).has_value(), c.loads) << c.label;
    }
    QFile junk(dir.filePath(QStringLiteral("junk.zip")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a zip at all");
    junk.close();
    EXPECT_FALSE(FramePack::load(junk.fileName()));
    EXPECT_EQ(FramePack::loadAll(dir.path()).size(), 1) << "only the good one";
}

TEST(PhotoEdit, TurnsCropsAndFrames)
{
    const QImage photo = quarters(400, 200);
    EXPECT_EQ(PhotoEdit::rotated(photo, 1).size(), QSize(200, 400));
    // A quarter turn clockwise brings the red top-left corner to the top right.
    const QImage turned = PhotoEdit::rotated(photo, 1);
    EXPECT_EQ(QColor(turned.pixel(190, 10)), QColor(Qt::red));
    EXPECT_EQ(PhotoEdit::rotated(photo, 4), photo);
    EXPECT_EQ(QColor(PhotoEdit::rotated(photo, -1).pixel(10, 390)), QColor(Qt::red));

    const QImage cut = PhotoEdit::cropped(photo, QRectF(0.5, 0.5, 0.5, 0.5));
    EXPECT_EQ(cut.size(), QSize(200, 100));
    EXPECT_EQ(QColor(cut.pixel(100, 50)), QColor(Qt::white));
    EXPECT_EQ(PhotoEdit::cropped(photo, QRectF(0.8, 0.8, 0.5, 0.5)).size(), QSize(80, 40))
        << "clipped";
    EXPECT_EQ(PhotoEdit::cropped(photo, QRectF()).size(), photo.size());

    const QRectF square = PhotoEdit::centredCrop(QSize(400, 200), 1.0);
    EXPECT_EQ(PhotoEdit::pixelRect(QSize(400, 200), square), QRect(100, 0, 200, 200));
    const QRectF tall = PhotoEdit::centredCrop(QSize(200, 400), 4.0 / 3);
    EXPECT_EQ(PhotoEdit::pixelRect(QSize(200, 400), tall), QRect(0, 125, 200, 150));

    PhotoEdit edit;
    edit.rotateCounterClockwise();
    edit.crop = QRectF(0, 0, 1, 0.5);
    const QImage out = edit.apply(photo);
    EXPECT_EQ(out.size(), QSize(200, 200));
    // Counter-clockwise: the green top-right corner comes to the top left.
    EXPECT_EQ(QColor(out.pixel(10, 10)), QColor(Qt::green));
}

class PhotoEditorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Animator::setTimeScale(0);
        editor = new PhotoEditor(
            quarters(1600, 1200), FramePack::loadAll(FramePack::bundledDirectory()));
        editor->setFinishedHandler([this](const QImage& image) { finished = image; });
        editor->setCancelledHandler([this] { ++cancelled; });
        window.setRootScreen(editor);
        window.show();
    }
    void TearDown() override { Animator::setTimeScale(1); }

    Window window;
    PhotoEditor* editor = nullptr;
    std::optional<QImage> finished;
    int cancelled = 0;
    ScreenDriver driver { &window };
};

TEST_F(PhotoEditorTest, TurnCropAndFrameThenDoneHandsOverTheFullSizePhoto)
{
    ASSERT_TRUE(driver.tap(QStringLiteral("右转")).ok);
    ASSERT_TRUE(driver.tap(QStringLiteral("1:1")).ok);
    EXPECT_EQ(editor->edit().quarterTurns, 1);
    ASSERT_TRUE(editor->edit().crop);
    ASSERT_TRUE(driver.tap(QStringLiteral("相框")).ok);
    const DriverResult framed = driver.tap(QStringLiteral("白边"));
    ASSERT_TRUE(framed.ok) << qPrintable(framed.message);
    ASSERT_TRUE(driver.tap(QStringLiteral("完成")).ok);
    EXPECT_FALSE(finished) << "worked out off the main thread";
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished.has_value(); }, 10000));
    // 1600 x 1200 turned is 1200 x 1600; the square crop keeps 1200 x 1200.
    EXPECT_EQ(finished->size(), QSize(1200, 1200));
    const QColor edge(finished->pixel(3, 600));
    EXPECT_GT(edge.lightness(), 200) << "the white border is laid over the edge";
    EXPECT_EQ(cancelled, 0);
}

TEST_F(PhotoEditorTest, DraggingMovesTheCropInsideThePhoto)
{
    editor->setCropAspect(1.0);
    PhotoEditorCanvas* canvas = editor->canvas();
    const QRectF before = *editor->edit().crop;
    const QPoint middle = canvas->imageRect().center().toPoint();
    QTest::mousePress(canvas, Qt::LeftButton, {}, middle);
    QTest::mouseMove(canvas, middle + QPoint(-400, 0));
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, middle + QPoint(-400, 0));
    const QRectF after = *editor->edit().crop;
    EXPECT_DOUBLE_EQ(after.left(), 0.0) << "stops at the photo's edge";
    EXPECT_DOUBLE_EQ(after.width(), before.width());
}

TEST_F(PhotoEditorTest, CancelCallsBackAndGivesNoPhoto)
{
    ASSERT_TRUE(driver.tap(QStringLiteral("左转")).ok);
    ASSERT_TRUE(driver.tap(QStringLiteral("取消")).ok);
    EXPECT_EQ(cancelled, 1);
    // Whatever work the turn started has ended and handed over by now.
    ASSERT_TRUE(QThreadPool::globalInstance()->waitForDone(10'000));
    QCoreApplication::processEvents();
    EXPECT_FALSE(finished);
}

TEST_F(PhotoEditorTest, AnEditorClosedMidWorkCallsNobody)
{
    editor->done();
    EXPECT_TRUE(editor->isWorking());
    delete editor;
    ASSERT_TRUE(QThreadPool::globalInstance()->waitForDone(10'000));
    QCoreApplication::processEvents(); // the hand-off would come now
    EXPECT_FALSE(finished);
}

} // namespace
