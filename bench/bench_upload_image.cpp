// Turning a camera photo (3264 x 2448, held upright: EXIF orientation 6) into the
// upload body: orientation applied, scaled to the upload width, JPEG at quality 70,
// Base64.
#include "platform/services/UploadImage.h"

#include <QBuffer>
#include <QImageWriter>
#include <QPainter>
#include <benchmark/benchmark.h>

namespace {

// A photo-like picture: smooth gradients with fine grain, so JPEG has real work to do.
QImage cameraPhoto()
{
    // Same size as the camera photo. RGB32 lets each scan line be written directly as QRgb values.
    QImage image(3264, 2448, QImage::Format_RGB32);
    quint32 seed = 12345;
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // A linear congruential step. Unsigned arithmetic wraps modulo 2^32, and the fixed
            // seed gives the same picture on every run.
            seed = seed * 1664525u + 1013904223u;
            // The top four bits give 0 to 15, so grain runs from -8 to 7.
            const int grain = int(seed >> 28) - 8;
            // Red ramps across, green ramps down, and blue stays near 128 (104 to 149 with grain
            // tripled). At x = 1632, red is 127 plus grain. clamp keeps every channel within 0 to
            // 255.
            line[x] = qRgb(std::clamp(x * 255 / 3264 + grain, 0, 255),
                std::clamp(y * 255 / 2448 + grain, 0, 255), std::clamp(128 + grain * 3, 0, 255));
        }
    }
    return image;
}

QByteArray cameraFile()
{
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(92);
    writer.write(cameraPhoto());
    // EXIF block: orientation 6 (turn clockwise to view).
    const QByteArray tiff = QByteArray("MM\x00\x2a\x00\x00\x00\x08\x00\x01\x01\x12\x00\x03\x00\x00"
                                       "\x00\x01\x00\x06\x00\x00\x00\x00\x00\x00",
        26);
    const QByteArray payload = QByteArray("Exif\x00\x00", 6) + tiff;
    QByteArray segment("\xff\xe1", 2);
    // The segment length is big-endian and counts its own two bytes: the payload is 6 + 26 = 32,
    // so the length is 34, written 0x00 then 0x22.
    segment += char((payload.size() + 2) >> 8);
    segment += char((payload.size() + 2) & 0xff);
    // The first two bytes are the JPEG start marker. The new segment goes right after it, ahead of
    // the encoder's own segments.
    return jpeg.left(2) + segment + payload + jpeg.mid(2);
}

// Runs the whole path from the file's bytes in each iteration. The counters give the file size and
// the last body's size in kB.
void BM_UploadBodyFromCameraFile(benchmark::State& state)
{
    const QByteArray file = cameraFile();
    qint64 bodyBytes = 0;
    for (auto _ : state) {
        const UploadImage::Body body = UploadImage::prepare(UploadImage::readOriented(file));
        bodyBytes = body.data.size();
        benchmark::DoNotOptimize(body.data.constData());
    }
    state.counters["file_kB"] = double(file.size()) / 1024;
    state.counters["body_kB"] = double(bodyBytes) / 1024;
}
BENCHMARK(BM_UploadBodyFromCameraFile)->Unit(benchmark::kMillisecond);

// The file is decoded and oriented once, so only preparing the body is timed.
void BM_UploadBodyFromDecodedPhoto(benchmark::State& state)
{
    const QImage photo = UploadImage::readOriented(cameraFile());
    for (auto _ : state) {
        const UploadImage::Body body = UploadImage::prepare(photo);
        benchmark::DoNotOptimize(body.data.constData());
    }
}
BENCHMARK(BM_UploadBodyFromDecodedPhoto)->Unit(benchmark::kMillisecond);

// The photo is scaled once outside the loop, leaving only encoding in the timed path.
void BM_UploadEncodeScaledOnly(benchmark::State& state)
{
    const QImage scaled = UploadImage::scaled(UploadImage::readOriented(cameraFile()));
    for (auto _ : state) {
        const UploadImage::Body body = UploadImage::encode(scaled);
        benchmark::DoNotOptimize(body.data.constData());
    }
}
BENCHMARK(BM_UploadEncodeScaledOnly)->Unit(benchmark::kMillisecond);

} // namespace

// Uses the library's plain main, so no Qt application object is made here.
BENCHMARK_MAIN();
