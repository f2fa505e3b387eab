#pragma once

#include <QByteArray>
#include <QList>
#include <QSize>

// What a picture's first bytes say about the work of decoding it, read without decoding
// anything: the kind of file, its size, and for a JPEG whether it is progressive and
// how its components are sampled, for a PNG its bit depth and interlacing. The walk
// over a JPEG's segments only moves forward, so it ends on any bytes.
struct ImageHeader
{
    enum class Kind { Unknown, Jpeg, Png, Other };
    struct Component
    {
        int h = 1; // horizontal sampling factor
        int v = 1; // vertical sampling factor
    };

    Kind kind = Kind::Unknown;
    QSize size;
    bool progressive = false; // JPEG: every scan refines the whole picture
    QList<Component> components; // JPEG
    int bitDepth = 8; // PNG: bits per sample
    bool interlaced = false; // PNG

    /// Reads JPEG and PNG headers; other bytes are Other (size left to the reader) or
    /// Unknown when too short to tell.
    [[nodiscard]] static ImageHeader read(const QByteArray& bytes);
};
