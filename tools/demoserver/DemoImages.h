#pragma once

#include "tools/demoserver/DemoRequest.h"

#include <QCache>
#include <QImage>
#include <QString>

// The media server's pictures: files "<name>.jpg" in the data folder's media
// folder, served at "/media/<name>/<size>.jpg" where size is "origin" or the
// longest side in pixels the app asks for (the sizes of its image qualities).
class DemoImages final
{
public:
    explicit DemoImages(QString mediaDir);

    [[nodiscard]] QString mediaDir() const { return m_dir; }
    [[nodiscard]] bool exists(const QString& name) const;
    // Stores an image under a name made of lower-case letters, digits and '-'.
    bool save(const QString& name, const QImage& image);
    // Stores a picture already encoded by encode().
    bool saveEncoded(const QString& name, const QByteArray& jpeg);
    // JPEG bytes of a picture; safe on any thread.
    [[nodiscard]] static QByteArray encode(const QImage& image);
    // An uploaded picture's bytes, and what working it takes: the bytes its decoder fills
    // (its pixels times the bytes of each as decoded).
    struct Upload
    {
        QByteArray bytes;
        qint64 pixelBytes = 0;
    };
    // The bytes of an uploaded picture (Base64 of a JPEG or PNG), checked by what its
    // head tells alone: fails with 400 when the text is no picture, or one too large to
    // decode. Cheap; nothing is decoded.
    [[nodiscard]] static Upload uploadBytes(const QString& base64);
    // The JPEG stored for bytes uploadBytes() passed, 2048 pixels a side at most; empty
    // when they do not decode after all. Slow for a large picture; safe on any thread.
    [[nodiscard]] static QByteArray workUpload(const QByteArray& bytes);
    void remove(const QString& name);
    // The reply to GET of a media path; 404 in the API's error shape when unknown.
    [[nodiscard]] DemoReply serve(const QString& urlPath);

private:
    [[nodiscard]] QString filePath(const QString& name) const;

    QString m_dir;
    QCache<QString, QByteArray> m_scaled { 32 * 1024 }; // kilobytes
};
