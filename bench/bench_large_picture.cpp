// A 5,600 x 5,600 JPEG as a hostile or careless server may send for a 200-point tile:
// decoded the way network pictures are (to fit the screen, JPEG scaling while it
// decodes) against a plain decode at full size; the counter is the decoded bytes.
#include "bench/support/WidgetBenchMain.h"
#include "platform/framework/image/NetImageDecoder.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

namespace {

const QByteArray& largeJpeg()
{
    static const QByteArray bytes = [] {
        QImage image(5600, 5600, QImage::Format_RGB32);
        QPainter painter(&image);
        painter.fillRect(image.rect(), QColor(40, 90, 160));
        for (int i = 0; i < 5600; i += 70)
            painter.fillRect(i, 0, 35, 5600, QColor(200, 120 + i % 100, 60));
        painter.end();
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPEG", 85);
        return jpeg;
    }();
    return bytes;
}

void BM_LargePictureDecodedForTheScreen(benchmark::State& state)
{
    qint64 bytes = 0;
    for (auto _ : state) {
        const QImage image = NetImageDecoder::decode(largeJpeg());
        bytes = image.sizeInBytes();
    }
    state.counters["decoded_MB"] = double(bytes) / (1024.0 * 1024.0);
}
BENCHMARK(BM_LargePictureDecodedForTheScreen)->Unit(benchmark::kMillisecond);

void BM_LargePictureDecodedWhole(benchmark::State& state)
{
    qint64 bytes = 0;
    for (auto _ : state) {
        const QImage image = QImage::fromData(largeJpeg());
        bytes = image.sizeInBytes();
    }
    state.counters["decoded_MB"] = double(bytes) / (1024.0 * 1024.0);
}
BENCHMARK(BM_LargePictureDecodedWhole)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return runWidgetBenchmarks(argc, argv);
}
