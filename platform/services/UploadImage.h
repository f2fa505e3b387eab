#pragma once

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>
#include <functional>

// The upload form of a photo: a JPEG at quality 70, in standard Base64 (no line
// breaks), with the mime type text the API expects ("jpg"). Photos are sized
// down to at most kMaxWidth pixels wide, the height keeping the ratio; a very
// tall strip is also held to kMaxHeight so a screenshot of a long page does not
// go up at full height. Orientation is normalised: files are read with their
// EXIF orientation applied.
//
// The work takes a while for a camera photo, so prepareAsync() runs it on the
// thread pool and hands the result to `receiver` on the main thread; when the
// receiver is gone by then, the result is dropped.
class UploadImage final
{
public:
    static constexpr int kMaxWidth = 640;
    static constexpr int kMaxHeight = 2560;
    static constexpr int kJpegQuality = 70;
    static inline const QString kMimeType = QStringLiteral("jpg");

    struct Body
    {
        QByteArray data; // Base64 text; empty for an empty image
        QString mimeType = kMimeType;
        QSize size; // pixel size of the encoded photo
        [[nodiscard]] bool isEmpty() const { return data.isEmpty(); }
    };
    using Done = std::function<void(const Body& body)>;

    UploadImage() = delete;

    /// The size a photo of `size` is uploaded at.
    [[nodiscard]] static QSize scaledSize(const QSize& size);
    /// `image` sized down for upload (a copy when it already fits).
    [[nodiscard]] static QImage scaled(const QImage& image);
    /// Reads an image file or its bytes with the EXIF orientation applied.
    [[nodiscard]] static QImage readOriented(const QString& path);
    [[nodiscard]] static QImage readOriented(const QByteArray& bytes);

    /// JPEG at quality 70, then Base64; no scaling.
    [[nodiscard]] static Body encode(const QImage& image);
    /// Scales and encodes (the whole job, on the calling thread).
    [[nodiscard]] static Body prepare(const QImage& image);
    [[nodiscard]] static Body prepareFile(const QString& path);

    /// prepare() / prepareFile() off the main thread; `done` runs on the main
    /// thread unless `receiver` died first.
    static void prepareAsync(const QImage& image, QObject* receiver, Done done);
    static void prepareFileAsync(const QString& path, QObject* receiver, Done done);
};
