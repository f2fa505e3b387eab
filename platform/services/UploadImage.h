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
// A photo is read at the size its user needs (a Fit), never whole for its own sake: a
// 200-megapixel photo takes 800 MB decoded whole, past what a reader may allocate
// (QImageReader::allocationLimit()), and the upload is 640 pixels wide. It is read at
// twice what is kept, so what the user scales it to is as sharp as from the whole
// photo, within kMaxReadPixels.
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
    /// A picture is read at up to this many times the size its user keeps...
    static constexpr int kReadHeadroom = 2;
    /// ...while it has no more pixels than these (64 MB).
    static constexpr qint64 kMaxReadPixels = 4096 * 4096;
    static inline const QString kMimeType = QStringLiteral("jpg");

    struct Body
    {
        QByteArray data; // Base64 text; empty for an empty image
        QString mimeType = kMimeType;
        QSize size; // pixel size of the encoded photo
        [[nodiscard]] bool isEmpty() const { return data.isEmpty(); }
    };
    using Done = std::function<void(const Body& body)>;
    /// The size a user keeps of a picture of `full` pixels (as it is seen, turned
    /// upright). A size not smaller than `full` reads it whole.
    using Fit = std::function<QSize(const QSize& full)>;

    UploadImage() = delete;

    /// The size a photo of `size` is uploaded at.
    [[nodiscard]] static QSize scaledSize(const QSize& size);
    /// `image` sized down for upload (a copy when it already fits).
    [[nodiscard]] static QImage scaled(const QImage& image);
    /// Reads an image file or its bytes with the EXIF orientation applied, decoded no
    /// smaller than `fit` asks for: at twice that within kMaxReadPixels, at whole eighths
    /// of the picture, never larger than the picture. The reader scales while it decodes
    /// where the format lets it (JPEG by eighths, 8-bit PNG row by row), so what it holds
    /// follows that size, not the camera's. Without a fit the picture is read whole. A
    /// picture the reader cannot scale is decoded whole first, within its allocation
    /// limit. A null image when the picture cannot be read.
    [[nodiscard]] static QImage readOriented(const QString& path, const Fit& fit = {});
    [[nodiscard]] static QImage readOriented(const QByteArray& bytes, const Fit& fit = {});

    /// JPEG at quality 70, then Base64; no scaling.
    [[nodiscard]] static Body encode(const QImage& image);
    /// Scales and encodes (the whole job, on the calling thread); a file is read at the
    /// size its upload needs.
    [[nodiscard]] static Body prepare(const QImage& image);
    [[nodiscard]] static Body prepareFile(const QString& path);

    /// prepare() / prepareFile() off the main thread; `done` runs on the main
    /// thread unless `receiver` died first.
    static void prepareAsync(const QImage& image, QObject* receiver, Done done);
    static void prepareFileAsync(const QString& path, QObject* receiver, Done done);
};
