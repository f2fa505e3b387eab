// A guest's wall of 12 pictures of 11,000 x 11,000 pixels as a server may send them,
// each under the 512 KB reply cap, decoded the way network pictures are (pooled, all
// asked for at once). A progressive JPEG keeps the coefficients of the whole picture
// while it decodes; a baseline one decodes by eighths. The counters: the process's peak
// resident memory while the wall decodes (VmHWM, reset before it starts), and how many
// pictures came out.
#include "bench/support/WidgetBenchMain.h"
#include "platform/framework/image/NetImageDecoder.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <benchmark/benchmark.h>
#include <cstring>

namespace {

constexpr int kWall = 12;

QByteArray wallPicture(int side, bool progressive)
{
    // Grey in four bands: a flat picture is what fits most pixels under the cap.
    QImage image(side, side, QImage::Format_Grayscale8);
    for (int y = 0; y < side; ++y)
        memset(image.scanLine(y), 80 + (4 * y / side) * 30, size_t(side));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setProgressiveScanWrite(progressive);
    writer.setQuality(50);
    writer.setOptimizedWrite(true);
    writer.write(image);
    return bytes;
}

qint64 peakResidentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

void resetPeakResident()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

void runWall(benchmark::State& state, int side, bool progressive)
{
    const QByteArray picture = wallPicture(side, progressive);
    state.counters["file_KB"] = double(picture.size()) / 1024.0;
    for (auto _ : state) {
        resetPeakResident();
        QObject owner;
        int told = 0;
        int shown = 0;
        for (int i = 0; i < kWall; ++i) {
            // Twelve addresses, twelve copies of the bytes, as twelve replies would be.
            NetImageDecoder::decodeAsync(QByteArray(picture.constData(), picture.size()), &owner,
                [&told, &shown](const QImage& image) {
                    ++told;
                    shown += image.isNull() ? 0 : 1;
                });
        }
        QElapsedTimer waited;
        waited.start();
        while (told < kWall && waited.elapsed() < 600000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
        state.counters["peak_MB"] = double(peakResidentKb()) / 1024.0;
        state.counters["shown"] = shown;
    }
}

void BM_WallOfProgressivePictures(benchmark::State& state)
{
    runWall(state, 11000, true);
}
BENCHMARK(BM_WallOfProgressivePictures)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_WallOfBaselinePictures(benchmark::State& state)
{
    runWall(state, 11000, false);
}
BENCHMARK(BM_WallOfBaselinePictures)->Iterations(1)->Unit(benchmark::kMillisecond);

// Pictures a decode may hold (5000 x 5000 grey: 48 MB of coefficients): the pool's budget
// bounds how many decode at once.
void BM_WallOfProgressivePhotos(benchmark::State& state)
{
    runWall(state, 5000, true);
}
BENCHMARK(BM_WallOfProgressivePhotos)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return runWidgetBenchmarks(argc, argv);
}
