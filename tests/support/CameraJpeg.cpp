/*
 * Writes a baseline JPEG in which every 16 x 16 block is one flat colour, coding only the blocks'
 * means. header() emits the fixed marker segments, with an EXIF orientation segment unless the
 * photo is upright. write() then samples each block's middle pixel through the orientation
 * mapping, converts it to YCbCr and feeds the DC differences through BitWriter. Bits are flushed
 * to the device about every 64 KiB, which keeps memory small for huge photos. quarters() and
 * quartersOf() draw and read back a four-colour test pattern.
 */
#include "support/CameraJpeg.h"

#include <QBuffer>
#include <QFile>
#include <QStringList>
#include <QtGlobal>
#include <algorithm>
#include <cmath>

namespace CameraJpeg {

namespace {

// One block covers 16 pixels each way: four 8 x 8 luma blocks plus one block each of Cb and Cr.
constexpr int kMcuSide = 16;
// Every coefficient's step; a flat block's mean v is coded as v - 128 in its DC.
constexpr int kQuantStep = 8;

// The length field counts its own two bytes but not the marker. A 14-byte payload gets length 16.
QByteArray marker(quint8 code, const QByteArray& payload)
{
    QByteArray out;
    out += char(0xff);
    out += char(code);
    const int length = int(payload.size()) + 2;
    out += char(length >> 8);
    out += char(length & 0xff);
    return out + payload;
}

// Big-endian, high byte first: 4000 is written as 0x0f, 0xa0.
QByteArray be16(int value)
{
    QByteArray out;
    out += char((value >> 8) & 0xff);
    out += char(value & 0xff);
    return out;
}

// An upright photo gets no EXIF segment at all.
QByteArray header(QSize size, int orientation)
{
    QByteArray out("\xff\xd8", 2);
    out += marker(0xe0, QByteArray("JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00", 14));
    if (orientation != Upright)
        out += exifOrientationSegment(orientation);
    // The same step, kQuantStep, fills all 64 table entries.
    out += marker(0xdb, QByteArray(1, '\0') + QByteArray(64, char(kQuantStep)));
    // Y at twice the chroma's resolution both ways; all three share the one table.
    QByteArray frame;
    frame += char(8);
    // Height comes before width. Both are 16-bit, which is why write() refuses sides above 65,535.
    frame += be16(size.height()) + be16(size.width());
    frame += char(3);
    frame += QByteArray("\x01\x22\x00\x02\x11\x00\x03\x11\x00", 9);
    out += marker(0xc0, frame);
    // DC: the twelve size classes, each a four-bit code. AC: only the end of block, "0".
    QByteArray dc(1, '\x00');
    dc += QByteArray("\x00\x00\x00\x0c", 4) + QByteArray(12, '\0');
    for (int i = 0; i < 12; ++i)
        dc += char(i);
    QByteArray ac(1, '\x10');
    ac += QByteArray(1, '\x01') + QByteArray(15, '\0');
    ac += char(0);
    out += marker(0xc4, dc + ac);
    out += marker(0xda, QByteArray("\x03\x01\x00\x02\x00\x03\x00\x00\x3f\x00", 10));
    return out;
}

// Entropy-coded bits, with a zero byte stuffed after every 0xff.
class BitWriter
{
public:
    // Bits go out most significant first, count bits from the low end of `bits`.
    void put(quint32 bits, int count)
    {
        for (int i = count - 1; i >= 0; --i) {
            m_byte = quint8((m_byte << 1) | ((bits >> i) & 1));
            if (++m_filled == 8)
                flushByte();
        }
    }
    // Pads the last partial byte with 1 bits. A byte that is already full adds nothing.
    void finish()
    {
        while (m_filled != 0)
            put(1, 1);
    }
    // Hands over the bytes written so far and empties the buffer. Bits still gathering for an
    // unfinished byte stay behind, so flushing mid-stream loses nothing.
    QByteArray take()
    {
        QByteArray out;
        out.swap(m_out);
        return out;
    }
    [[nodiscard]] qsizetype size() const { return m_out.size(); }

private:
    void flushByte()
    {
        m_out += char(m_byte);
        if (m_byte == 0xff)
            m_out += char(0);
        m_byte = 0;
        m_filled = 0;
    }

    QByteArray m_out;
    quint8 m_byte = 0;
    int m_filled = 0;
};

// One flat block: the DC difference from the component's last block, then the end.
void putBlock(BitWriter& bits, int value, int& previous)
{
    // `previous` is the component's DC predictor, updated here so the next block codes against
    // this one.
    const int diff = value - previous;
    previous = value;
    int magnitude = std::abs(diff);
    int sizeClass = 0;
    // The size class is the bit length of |diff|: a diff of 5 gives class 3, one of 0 gives class
    // 0 with no extra bits.
    while (magnitude > 0) {
        ++sizeClass;
        magnitude >>= 1;
    }
    bits.put(quint32(sizeClass), 4);
    if (sizeClass > 0)
        bits.put(quint32(diff >= 0 ? diff : diff + (1 << sizeClass) - 1), sizeClass);
    bits.put(0, 1);
}

int component(double value)
{
    // Rounds, clamps to 0..255, then centres on zero. Full-scale 255 becomes 127, and red's luma
    // of 76.245 becomes 76 - 128 = -52.
    return std::clamp(int(std::lround(value)), 0, 255) - 128;
}

} // namespace

ColourAt quarters(QSize size)
{
    return [size](int x, int y) -> QRgb {
        // For odd sizes the extra middle column and row fall to the right and lower halves: at
        // width 5, only x 0 and 1 are left.
        const bool left = x < size.width() / 2;
        if (y < size.height() / 2)
            return left ? qRgb(255, 0, 0) : qRgb(0, 255, 0);
        return left ? qRgb(0, 0, 255) : qRgb(255, 255, 0);
    };
}

QString quartersOf(const QImage& image)
{
    if (image.isNull())
        return QStringLiteral("(no picture)");
    const auto name = [](QRgb c) {
        // Colours between the thresholds, such as 120, read as neither high nor low, so such a
        // sample names "?".
        const auto high = [](int v) { return v > 180; };
        const auto low = [](int v) { return v < 80; };
        const int r = qRed(c), g = qGreen(c), b = qBlue(c);
        if (high(r) && low(g) && low(b))
            return QStringLiteral("red");
        if (low(r) && high(g) && low(b))
            return QStringLiteral("green");
        if (low(r) && low(g) && high(b))
            return QStringLiteral("blue");
        if (high(r) && high(g) && low(b))
            return QStringLiteral("yellow");
        return QStringLiteral("?");
    };
    const int w = image.width();
    const int h = image.height();
    QStringList names;
    for (const QPoint& at : { QPoint(w / 4, h / 4), QPoint(w * 3 / 4, h / 4),
             QPoint(w / 4, h * 3 / 4), QPoint(w * 3 / 4, h * 3 / 4) })
        names.append(name(image.pixel(at)));
    return names.join(u' ');
}

QByteArray exifOrientationSegment(int orientation)
{
    QByteArray tiff("MM\x00\x2a\x00\x00\x00\x08", 8);
    tiff += QByteArray("\x00\x01", 2); // one entry
    tiff += QByteArray("\x01\x12\x00\x03\x00\x00\x00\x01", 8); // orientation, SHORT, 1
    tiff += be16(orientation);
    tiff += QByteArray("\x00\x00", 2);
    tiff += QByteArray("\x00\x00\x00\x00", 4); // no next IFD
    return marker(0xe1, QByteArray("Exif\x00\x00", 6) + tiff);
}

// An empty size, a side over 65,535, or an orientation other than the four named ones gives false
// before anything is written.
bool write(QIODevice* device, QSize size, const ColourAt& colourAt, int orientation)
{
    if (size.isEmpty() || size.width() > 0xffff || size.height() > 0xffff)
        return false;
    const bool turned = orientation == TurnedRight || orientation == TurnedLeft;
    if (!turned && orientation != Upright && orientation != UpsideDown)
        return false;
    // Turned photos are stored with width and height swapped. A 200 x 100 photo seen upright is
    // stored 100 wide and 200 high.
    const QSize stored = turned ? size.transposed() : size;
    // Where the stored pixel (x, y) is seen once the photo is turned upright.
    const auto seen = [&](int x, int y) -> QRgb {
        switch (orientation) {
        case UpsideDown:
            return colourAt(stored.width() - 1 - x, stored.height() - 1 - y);
        // Stored pixel (0, 0) of that turned photo shows at seen (199, 0), the upright photo's top
        // right.
        case TurnedRight:
            return colourAt(stored.height() - 1 - y, x);
        case TurnedLeft:
            return colourAt(y, stored.width() - 1 - x);
        default:
            return colourAt(x, y);
        }
    };
    if (device->write(header(stored, orientation)) < 0)
        return false;
    const int columns = (stored.width() + kMcuSide - 1) / kMcuSide;
    const int rows = (stored.height() + kMcuSide - 1) / kMcuSide;
    BitWriter bits;
    int previous[3] = { 0, 0, 0 };
    for (int row = 0; row < rows; ++row) {
        // The block's middle row, clamped for a partial last row. With a height of 20, the second
        // row samples y = 19, not 24.
        const int y = std::min(row * kMcuSide + kMcuSide / 2, stored.height() - 1);
        for (int column = 0; column < columns; ++column) {
            const int x = std::min(column * kMcuSide + kMcuSide / 2, stored.width() - 1);
            const QRgb c = seen(x, y);
            const double r = qRed(c), g = qGreen(c), b = qBlue(c);
            const int luma = component(0.299 * r + 0.587 * g + 0.114 * b);
            for (int i = 0; i < 4; ++i)
                putBlock(bits, luma, previous[0]);
            putBlock(bits, component(-0.168736 * r - 0.331264 * g + 0.5 * b + 128), previous[1]);
            putBlock(bits, component(0.5 * r - 0.418688 * g - 0.081312 * b + 128), previous[2]);
        }
        // Flushing once per row of blocks, after 64 KiB, bounds memory for 200-megapixel photos.
        if (bits.size() > 64 * 1024 && device->write(bits.take()) < 0)
            return false;
    }
    bits.finish();
    // The end-of-image marker goes after the padded last byte.
    return device->write(bits.take() + QByteArray("\xff\xd9", 2)) >= 0;
}

QByteArray bytes(QSize size, const ColourAt& colourAt, int orientation)
{
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    // A failed write yields an empty array, not a partial JPEG.
    if (!write(&buffer, size, colourAt, orientation))
        return {};
    return out;
}

bool save(const QString& path, QSize size, const ColourAt& colourAt, int orientation)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && write(&file, size, colourAt, orientation);
}

} // namespace CameraJpeg
