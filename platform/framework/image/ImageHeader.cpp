/*
 * Reads a picture's size and decoding traits from its raw bytes. read() picks a reader by
 * signature: readJpeg walks marker segments from offset 2 to the first frame header, and readPng
 * reads IHDR fields at fixed offsets. Each returns what it has so far when the bytes run out or
 * look wrong, so short input leaves the size empty.
 */
#include "platform/framework/image/ImageHeader.h"

#include <QtEndian>

namespace {

int be16(const QByteArray& bytes, qsizetype at)
{
    return qFromBigEndian<quint16>(bytes.constData() + at);
}

ImageHeader readJpeg(const QByteArray& bytes)
{
    ImageHeader header;
    header.kind = ImageHeader::Kind::Jpeg;
    qsizetype at = 2;
    // Each step moves forward by 1, 2 or 2 + length with length at least 2, so the walk always
    // ends.
    while (at + 4 <= bytes.size()) {
        if (quint8(bytes.at(at)) != 0xFF)
            return header; // not a marker: a broken file
        const quint8 marker = quint8(bytes.at(at + 1));
        if (marker == 0xFF) { // fill byte
            ++at;
            continue;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) { // no length
            at += 2;
            continue;
        }
        if (marker == 0xDA || marker == 0xD9) // scan or end before any frame
            return header;
        const int length = be16(bytes, at + 2);
        if (length < 2)
            return header;
        // C0 to CF are frame headers except C4, C8 and CC; C2, C6, CA and CE mark progressive
        // coding.
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8
            && marker != 0xCC;
        if (frame) {
            const qsizetype body = at + 4;
            if (body + 6 > bytes.size())
                return header;
            // The frame body holds precision, height, width and the component count, then three
            // bytes per component; both checks keep every read inside the bytes.
            const int count = quint8(bytes.at(body + 5));
            if (body + 6 + 3 * count > bytes.size())
                return header;
            header.size = QSize(be16(bytes, body + 3), be16(bytes, body + 1));
            header.progressive
                = marker == 0xC2 || marker == 0xC6 || marker == 0xCA || marker == 0xCE;
            for (int i = 0; i < count; ++i) {
                // The high nibble is horizontal and the low one vertical, with zero read as 1:
                // 0x22 gives 2 by 2.
                const quint8 sampling = quint8(bytes.at(body + 6 + 3 * i + 1));
                header.components.append(
                    { qMax(1, int(sampling >> 4)), qMax(1, int(sampling & 0x0F)) });
            }
            return header;
        }
        at += 2 + length;
    }
    return header;
}

ImageHeader readPng(const QByteArray& bytes)
{
    ImageHeader header;
    header.kind = ImageHeader::Kind::Png;
    // The signature, then IHDR: length, type, width, height, depth, colour, compression,
    // filter, interlace.
    if (bytes.size() < 29 || bytes.mid(12, 4) != "IHDR")
        return header;
    const auto width = qFromBigEndian<quint32>(bytes.constData() + 16);
    const auto height = qFromBigEndian<quint32>(bytes.constData() + 20);
    // Sides above INT_MAX do not fit QSize and leave the size empty.
    if (width > quint32(INT_MAX) || height > quint32(INT_MAX))
        return header;
    header.size = QSize(int(width), int(height));
    header.bitDepth = quint8(bytes.at(24));
    header.interlaced = bytes.at(28) != 0;
    return header;
}

} // namespace

ImageHeader ImageHeader::read(const QByteArray& bytes)
{
    if (bytes.size() >= 3 && quint8(bytes.at(0)) == 0xFF && quint8(bytes.at(1)) == 0xD8)
        return readJpeg(bytes);
    if (bytes.startsWith("\x89PNG\r\n\x1a\n"))
        return readPng(bytes);
    ImageHeader header;
    if (bytes.size() >= 8)
        header.kind = Kind::Other;
    return header;
}
