/*
 * Tests the photo pipeline at three levels: frame packs read from zip archives, the pure image
 * operations of PhotoEdit, and the PhotoEditor screen driven by taps and mouse events. The zip and
 * image helpers at the top build inputs in memory, so each test controls every byte and pixel it
 * checks. The fixture puts a PhotoEditor on a 1600 x 1200 quartered photo into a shown Window, and
 * a ScreenDriver on that window taps its buttons by label. Finishing hands the result back through
 * a handler off the main thread, so tests that finish or close the editor wait on the global
 * thread pool and then process events before checking what was handed over.
 */
#include "platform/services/PhotoEditor.h"

#include "platform/kit/Animator.h"
#include "platform/kit/ScreenDriver.h"
#include "platform/kit/Window.h"
#include "platform/services/FramePack.h"
#include "platform/services/PhotoEdit.h"
#include "platform/services/PhotoEditorCanvas.h"
#include "platform/services/UploadImage.h"

#include <QDir>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <algorithm>
#include <cstdio>
#include <gtest/gtest.h>
#include <minizip/zip.h>

namespace {

// Writes a zip with the given entries (name -> bytes).
bool writeZip(const QString& path, const QList<QPair<QString, QByteArray>>& entries)
{
    // Creates a new archive at the path. A null handle means the file could not be made, and the
    // helper reports false before writing anything.
    zipFile zip = zipOpen(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    if (!zip)
        return false;
    for (const auto& [name, data] : entries) {
        zip_fileinfo info {};
        // Each entry is opened with default metadata and deflate compression. If any one fails to
        // open, the whole write counts as failed.
        if (zipOpenNewFileInZip(zip, name.toUtf8().constData(), &info, nullptr, 0, nullptr, 0,
                nullptr, Z_DEFLATED, Z_DEFAULT_COMPRESSION)
            != ZIP_OK)
            return false;
        zipWriteInFileInZip(zip, data.constData(), unsigned(data.size()));
        zipCloseFileInZip(zip);
    }
    return zipClose(zip, nullptr) == ZIP_OK;
}

// A 10 x 10 green square with a 6 x 6 hole, cut by the even-odd fill rule. It stands for a frame
// whose middle lets the photo through.
const QByteArray kSquareSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10">
<path fill="#00ff00" fill-rule="evenodd" d="M0 0H10V10H0Z M2 2V8H8V2Z"/></svg>)";

// Builds a manifest naming one frame whose image file is the given entry name. Tests pass a name
// that is absent or not a plain file name to make the pack invalid.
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
    // Each half is w / 2, and the far halves take w - w / 2, so odd sizes are still covered to the
    // last pixel.
    p.fillRect(0, 0, w / 2, h / 2, Qt::red);
    p.fillRect(w / 2, 0, w - w / 2, h / 2, Qt::green);
    p.fillRect(0, h / 2, w / 2, h - h / 2, Qt::blue);
    p.fillRect(w / 2, h / 2, w - w / 2, h - h / 2, Qt::white);
    return image;
}

TEST(FramePack, TheBundledPackLoadsWithItsFrames)
{
    // Reads every pack in the bundled folder. The folder path is printed on failure, so a missing
    // install shows where the test looked.
    const QList<FramePack> packs = FramePack::loadAll(FramePack::bundledDirectory());
    ASSERT_FALSE(packs.isEmpty()) << qPrintable(FramePack::bundledDirectory());
    const FramePack& pack = packs.first();
    EXPECT_EQ(pack.name(), QStringLiteral("基本相框"));
    ASSERT_EQ(pack.frames().size(), 3);
    const QImage frame = pack.render(0, QSize(300, 200));
    ASSERT_EQ(frame.size(), QSize(300, 200));
    // The centre of a 300 x 200 render must be fully transparent and the corner fully opaque, so
    // the frame leaves the photo visible and covers only the edge.
    EXPECT_EQ(qAlpha(frame.pixel(150, 100)), 0) << "the photo shows through the middle";
    EXPECT_EQ(qAlpha(frame.pixel(2, 2)), 255) << "the border covers the edge";
    // Index 7 lies beyond the three frames, so render gives a null image instead of failing.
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
    // Holds a valid manifest and frame plus kMaxEntries filler files, so it has kMaxEntries + 2
    // entries. Without the filler it would be a good pack.
    QList<QPair<QString, QByteArray>> tooMany { { "manifest.json", manifest("a.svg") },
        { "a.svg", kSquareSvg } };
    for (int i = 0; i < FramePack::kMaxEntries; ++i)
        tooMany.append({ QStringLiteral("x%1.txt").arg(i), "x" });
    // Only the first case loads. Each other case breaks one rule: no manifest, unparsable JSON, a
    // frame file that is absent, a parent-directory component in the name, bytes that are not an
    // image, an entry larger than kMaxEntryBytes, or too many entries.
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
        // Each case gets its own file name, so every archive stays in the folder for the loadAll
        // check at the end.
        const QString path = dir.filePath(QStringLiteral("pack%1.zip").arg(n++));
        ASSERT_TRUE(writeZip(path, c.entries)) << c.label;
        EXPECT_EQ(FramePack::load(path).has_value(), c.loads) << c.label;
    }
    QFile junk(dir.filePath(QStringLiteral("junk.zip")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a zip at all");
    junk.close();
    // A file with a zip name but no zip structure must also be refused without crashing.
    EXPECT_FALSE(FramePack::load(junk.fileName()));
    // The folder now holds eight case archives and the junk file, and exactly one of them is
    // valid.
    EXPECT_EQ(FramePack::loadAll(dir.path()).size(), 1) << "only the good one";
}

TEST(PhotoEdit, TurnsCropsAndFrames)
{
    const QImage photo = quarters(400, 200);
    // One clockwise quarter turn swaps width and height: 400 x 200 becomes 200 x 400.
    EXPECT_EQ(PhotoEdit::rotated(photo, 1).size(), QSize(200, 400));
    // A quarter turn clockwise brings the red top-left corner to the top right.
    const QImage turned = PhotoEdit::rotated(photo, 1);
    EXPECT_EQ(QColor(turned.pixel(190, 10)), QColor(Qt::red));
    // Four turns return the very same pixels, and -1 turns counter-clockwise, which brings red to
    // the bottom left.
    EXPECT_EQ(PhotoEdit::rotated(photo, 4), photo);
    EXPECT_EQ(QColor(PhotoEdit::rotated(photo, -1).pixel(10, 390)), QColor(Qt::red));

    // The crop rectangle is in fractions of the image. (0.5, 0.5, 0.5, 0.5) of 400 x 200 is the
    // bottom-right quarter, 200 x 100, which is all white.
    const QImage cut = PhotoEdit::cropped(photo, QRectF(0.5, 0.5, 0.5, 0.5));
    EXPECT_EQ(cut.size(), QSize(200, 100));
    EXPECT_EQ(QColor(cut.pixel(100, 50)), QColor(Qt::white));
    // A rectangle running past the edge is cut to the image: from 0.8 only 0.2 remains, that is 80
    // x 40 of 400 x 200.
    EXPECT_EQ(PhotoEdit::cropped(photo, QRectF(0.8, 0.8, 0.5, 0.5)).size(), QSize(80, 40))
        << "clipped";
    // An empty rectangle means no crop at all.
    EXPECT_EQ(PhotoEdit::cropped(photo, QRectF()).size(), photo.size());

    const QRectF square = PhotoEdit::centredCrop(QSize(400, 200), 1.0);
    // A 1:1 crop of 400 x 200 is the full height, 200 wide and centred: x = (400 - 200) / 2 = 100.
    EXPECT_EQ(PhotoEdit::pixelRect(QSize(400, 200), square), QRect(100, 0, 200, 200));
    const QRectF tall = PhotoEdit::centredCrop(QSize(200, 400), 4.0 / 3);
    // The aspect is width over height. On 200 x 400 at 4:3, the height is 200 / (4/3) = 150,
    // centred at y = (400 - 150) / 2 = 125.
    EXPECT_EQ(PhotoEdit::pixelRect(QSize(200, 400), tall), QRect(0, 125, 200, 150));

    PhotoEdit edit;
    edit.rotateCounterClockwise();
    edit.crop = QRectF(0, 0, 1, 0.5);
    // apply turns first and crops the turned image, so the crop fractions refer to the 200 x 400
    // upright picture, and its top half is 200 x 200.
    const QImage out = edit.apply(photo);
    EXPECT_EQ(out.size(), QSize(200, 200));
    // Counter-clockwise: the green top-right corner comes to the top left.
    EXPECT_EQ(QColor(out.pixel(10, 10)), QColor(Qt::green));
}

// The editor works on a copy as large as the upload needs, whatever the camera took.
TEST(PhotoEditor, ItsSourceSizeIsWhatItsCutsNeedForTheUpload)
{
    struct Case
    {
        QSize full;
        QSize source;
    };
    // Worked example: for 8000 x 6000 and a 640-wide upload, a 3:4 cut needs 640 / (3/4) = 853.3,
    // which rounds up to 854 on the short side. The long side is 854 * 8000 / 6000 = 1138.7,
    // rounding to 1139. A photo already at or below that size is kept as it is, and 0 x 0 stays 0
    // x 0.
    const Case cases[] = {
        { { 8000, 6000 }, { 1139, 854 } }, // 640 / (3/4) = 854 on the shorter side
        { { 6000, 8000 }, { 854, 1139 } },
        { { 12240, 16320 }, { 854, 1139 } },
        { { 4032, 3024 }, { 1139, 854 } },
        { { 1000, 800 }, { 1000, 800 } }, // no more than the photo
        { { 4000, 200 }, { 4000, 200 } },
        { { 854, 854 }, { 854, 854 } },
        { { 0, 0 }, { 0, 0 } },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PhotoEditor::sourceSize(c.full, 640), c.source)
            << c.full.width() << "x" << c.full.height();
    }
    // A panorama's strip is held to the pixel budget, in its own proportions.
    const QSize strip = PhotoEditor::sourceSize(QSize(65000, 2000), 640);
    EXPECT_LE(qint64(strip.width()) * strip.height(), PhotoEditor::kMaxSourcePixels);
    EXPECT_NEAR(double(strip.width()) / strip.height(), 32.5, 0.1);
}

// The mean difference of two pictures of one size, per colour component (0 to 255).
double meanDifference(const QImage& a, const QImage& b)
{
    // The sum runs in 64 bits because a 12-megapixel image times three components times 255
    // exceeds 32 bits. Both images must have the same size, since b is read at a's coordinates.
    qint64 sum = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q))
                + std::abs(qBlue(p) - qBlue(q));
        }
    }
    return double(sum) / (3.0 * a.width() * a.height());
}

// A photo that opened whole before goes up as it did: read for the editor's source size,
// every turn and cut offered gives the upload at the same width (the height within the
// rounding of the smaller copy's side) and no farther from the photo itself than the
// upload made from the whole photo, by more than a level in 255 on average. (Read at
// just the source size, 1139 x 854, the 3:4 cut is 1.7 levels farther: visibly softer.)
TEST(PhotoEditor, AnUploadFromItsSourceSizeIsAsGoodAsOneFromTheWholePhoto)
{
    // A camera-like photo at a common 12 megapixels: gradients with grain, discs, text.
    const int w = 4032;
    // 4032 x 3024 is large enough that the source size really shrinks it, so this test compares a
    // reduced copy against the full image.
    const int h = 3024;
    QImage photo(w, h, QImage::Format_RGB32);
    quint32 seed = 99;
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(photo.scanLine(y));
        for (int x = 0; x < w; ++x) {
            // A fixed-seed linear congruential step, so the grain is the same on every run. The
            // top three bits minus 4 give grain from -4 to 3.
            seed = seed * 1664525u + 1013904223u;
            const int grain = int(seed >> 29) - 4;
            line[x] = qRgb(std::clamp(x * 255 / w + grain, 0, 255),
                std::clamp(y * 255 / h + grain, 0, 255), std::clamp(90 + grain, 0, 255));
        }
    }
    QPainter painter(&photo);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < 30; ++i) {
        painter.setBrush(QColor::fromHsv((i * 37) % 360, 200, 200));
        // Thirty discs, radius w / 20, scattered by multiples taken modulo the size. Together with
        // the text below they add sharp edges, which soften first when the image is shrunk.
        painter.drawEllipse(QPointF((i * 733) % w, (i * 511) % h), w / 20.0, w / 20.0);
    }
    painter.setPen(Qt::black);
    QFont font;
    font.setPixelSize(w / 60);
    painter.setFont(font);
    for (int i = 0; i < 40; ++i) {
        painter.drawText(QPointF((i * 397) % w, (i * 293) % h + w / 60),
            QStringLiteral("The quick brown fox 1234567890"));
    }
    painter.end();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("photo.jpg"));
    ASSERT_TRUE(photo.save(path, "JPEG", 92));

    // whole is the photo read at full size. source is read using the editor's sizing callback,
    // which gets the full size and returns the size wanted.
    const QImage whole = UploadImage::readOriented(path);
    const QImage source = UploadImage::readOriented(path,
        [](const QSize& full) { return PhotoEditor::sourceSize(full, UploadImage::kMaxWidth); });
    // 4032 * 5/8 = 2520 and 3024 * 5/8 = 1890. The short side of 1890 is more than twice the 854
    // the cuts need.
    ASSERT_EQ(source.size(), QSize(2520, 1890)) << "5/8: twice the 854 its cuts need";
    struct Edit
    {
        const char* name;
        int turns;
        double aspect; // 0: whole
    };
    for (const Edit& e : { Edit { "as it is", 0, 0 }, Edit { "turned right", 1, 0 },
             Edit { "3:4 of the wide photo", 0, 3.0 / 4 }, Edit { "1:1", 0, 1.0 },
             Edit { "turned left, 4:3", 3, 4.0 / 3 } }) {
        SCOPED_TRACE(e.name);
        PhotoEdit edit;
        edit.quarterTurns = e.turns;
        if (e.aspect > 0) {
            // After an odd number of turns the picture is upright, so the centred crop is worked
            // out on the transposed size, as apply will see it.
            edit.crop = PhotoEdit::centredCrop(
                e.turns % 2 ? photo.size().transposed() : photo.size(), e.aspect);
        }
        // before is the upload from the full-size photo and now is the upload from the reduced
        // source. The same edit is applied to both.
        const QImage before = UploadImage::scaled(PhotoEditor::render(whole, edit, nullptr));
        const QImage now = UploadImage::scaled(PhotoEditor::render(source, edit, nullptr));
        EXPECT_EQ(now.width(), 640);
        EXPECT_EQ(now.width(), before.width());
        EXPECT_NEAR(now.height(), before.height(), 1);
        // The ideal is the edit applied to the original, not the saved JPEG, scaled smoothly to
        // each upload's size. It measures how far each upload is from the true picture.
        const QImage edited = PhotoEditor::render(photo, edit, nullptr);
        const auto ideal = [&](const QSize& size) {
            return edited.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        };
        const double wasOff = meanDifference(before, ideal(before.size()));
        const double isOff = meanDifference(now, ideal(now.size()));
        std::printf("%s: %d x %d off by %.2f, was %d x %d off by %.2f\n", e.name, now.width(),
            now.height(), isOff, before.width(), before.height(), wasOff);
        // The reduced source may lose up to one level in 255 on average compared with the
        // full-size upload.
        EXPECT_LE(isOff, wasOff + 1.0) << "on average a level in 255";
    }
}

class PhotoEditorTest : public ::testing::Test
{
protected:
    // Animator time scale is set to 0 for the test and back to 1 in TearDown. The editor gets the
    // bundled packs so the frame buttons exist.
    void SetUp() override
    {
        Animator::setTimeScale(0);
        editor = new PhotoEditor(
            quarters(1600, 1200), FramePack::loadAll(FramePack::bundledDirectory()));
        // Both handlers capture this. finished stays empty until a result is handed over, and
        // cancelled counts cancel callbacks.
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
    // Declared after window so it is constructed with a live window and destroyed before it.
    ScreenDriver driver { &window };
};

TEST_F(PhotoEditorTest, TurnCropAndFrameThenDoneHandsOverTheFullSizePhoto)
{
    ASSERT_TRUE(driver.tap(QStringLiteral("右转")).ok);
    ASSERT_TRUE(driver.tap(QStringLiteral("1:1")).ok);
    EXPECT_EQ(editor->edit().quarterTurns, 1);
    // crop is optional. The square button must have set one.
    ASSERT_TRUE(editor->edit().crop);
    ASSERT_TRUE(driver.tap(QStringLiteral("相框")).ok);
    const DriverResult framed = driver.tap(QStringLiteral("白边"));
    ASSERT_TRUE(framed.ok) << qPrintable(framed.message);
    ASSERT_TRUE(driver.tap(QStringLiteral("完成")).ok);
    // Right after the tap nothing is handed over yet, because the result is computed on another
    // thread. qWaitFor then waits up to ten seconds for it.
    EXPECT_FALSE(finished) << "worked out off the main thread";
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished.has_value(); }, 10000));
    // 1600 x 1200 turned is 1200 x 1600; the square crop keeps 1200 x 1200.
    EXPECT_EQ(finished->size(), QSize(1200, 1200));
    // x = 3 lies in the frame's border on the left edge of the 1200 x 1200 result. A lightness
    // above 200 shows the white border was applied at full size.
    const QColor edge(finished->pixel(3, 600));
    EXPECT_GT(edge.lightness(), 200) << "the white border is laid over the edge";
    EXPECT_EQ(cancelled, 0);
}

TEST_F(PhotoEditorTest, DraggingMovesTheCropInsideThePhoto)
{
    editor->setCropAspect(1.0);
    PhotoEditorCanvas* canvas = editor->canvas();
    const QRectF before = *editor->edit().crop;
    // The press starts at the centre of the drawn photo, inside the crop, so the drag moves the
    // crop and does not resize it.
    const QPoint middle = canvas->imageRect().center().toPoint();
    QTest::mousePress(canvas, Qt::LeftButton, {}, middle);
    // 400 pixels left is more than the room the square crop has on the 4:3 photo, so its left edge
    // is held at 0 and its width stays the same.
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
    // done starts the background work. Deleting the editor at once tests that the later hand-off
    // finds no one to call.
    editor->done();
    EXPECT_TRUE(editor->isWorking());
    delete editor;
    ASSERT_TRUE(QThreadPool::globalInstance()->waitForDone(10'000));
    QCoreApplication::processEvents(); // the hand-off would come now
    EXPECT_FALSE(finished);
}

} // namespace
