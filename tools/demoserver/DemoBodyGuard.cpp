#include "tools/demoserver/DemoBodyGuard.h"

#include "tools/demoserver/DemoReply.h"

#include <QTcpSocket>
#include <QTimer>
#include <algorithm>
#include <cctype>
#include <limits>
#include <memory>
#include <sys/socket.h>

namespace {

// A chunk's size line: the size in hex and perhaps an extension.
constexpr qsizetype kMaxChunkLine = 1024;
// How long a refused client may go on sending (dropped unread) before it is cut off.
constexpr int kLingerMs = 2000;

// The value of the header `name` (lower case, with its colon) in a head's lines.
std::optional<QByteArray> headerValue(const QByteArray& head, const QByteArray& name)
{
    // Header lines only: a JSON body never has a line that starts with a header name.
    const qsizetype end = head.indexOf("\r\n\r\n");
    const QByteArray lines = end >= 0 ? head.left(end) : head;
    for (const QByteArray& line : lines.split('\n')) {
        const QByteArray trimmed = line.trimmed();
        if (trimmed.toLower().startsWith(name))
            return trimmed.mid(name.size()).trimmed();
    }
    return std::nullopt;
}

// Whether a whole head frames its body one way only: no blank between a header's
// name and its colon, one Transfer-Encoding at most, and not beside a Content-Length,
// and Content-Lengths that all agree. Two readers could split the connection's bytes
// differently otherwise.
bool framesOneWay(const QByteArray& head)
{
    int codings = 0;
    std::optional<QByteArray> length;
    const QList<QByteArray> lines = head.left(head.indexOf("\r\n\r\n")).split('\n');
    // The request line is no header.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray& line = lines.at(i);
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            continue;
        const char before = line.at(colon - 1);
        if (before == ' ' || before == '\t')
            return false;
        const QByteArray name = line.left(colon).trimmed().toLower();
        if (name == "transfer-encoding") {
            ++codings;
        } else if (name == "content-length") {
            const QByteArray value = line.mid(colon + 1).trimmed();
            if (length && *length != value)
                return false;
            length = value;
        }
    }
    return codings == 0 || (codings == 1 && !length);
}

QByteArray refusal(int status)
{
    const char* reason = status == 413 ? " Payload Too Large"
        : status == 431                ? " Request Header Fields Too Large"
                                       : " Bad Request";
    const DemoReply reply = DemoReply::error(status, status);
    return "HTTP/1.1 " + QByteArray::number(status) + reason + "\r\nContent-Type: "
        + reply.contentType + "\r\nContent-Length: " + QByteArray::number(reply.body.size())
        + "\r\nConnection: close\r\n\r\n" + reply.body;
}

// Answers and closes a connection the HTTP server is to read no more of. Closed for
// writing only at first: a client still sending reads the answer instead of a reset.
void refuse(QTcpSocket* socket, int status)
{
    QObject::disconnect(socket, &QIODevice::readyRead, nullptr, nullptr);
    if (socket->isTransactionStarted())
        socket->commitTransaction();
    socket->write(refusal(status));
    socket->flush();
    if (socket->bytesToWrite() == 0)
        ::shutdown(int(socket->socketDescriptor()), SHUT_WR);
    QObject::connect(socket, &QIODevice::readyRead, socket,
        [socket] { socket->skip(socket->bytesAvailable()); });
    QTimer::singleShot(kLingerMs, socket, [socket] { socket->abort(); });
    socket->skip(socket->bytesAvailable());
}

} // namespace

DemoBodyGuard::DemoBodyGuard(QObject* parent)
    : QTcpServer(parent)
{ }

std::optional<qint64> DemoBodyGuard::announcedLength(const QByteArray& head)
{
    const std::optional<QByteArray> value = headerValue(head, "content-length:");
    if (!value)
        return std::nullopt;
    bool ok = false;
    const qint64 length = value->toLongLong(&ok);
    // A number that does not read is taken as too large.
    return ok && length >= 0 ? length : std::numeric_limits<qint64>::max();
}

bool DemoBodyGuard::isChunked(const QByteArray& head)
{
    const std::optional<QByteArray> value = headerValue(head, "transfer-encoding:");
    return value && value->toLower().contains("chunked");
}

int DemoBodyGuard::Framing::feed(QByteArrayView batch)
{
    qsizetype at = 0;
    while (at < batch.size()) {
        if (m_part == Part::Body || m_part == Part::ChunkData) {
            const qint64 skipped = std::min<qint64>(m_left, batch.size() - at);
            at += skipped;
            m_left -= skipped;
            if (m_left == 0)
                m_part = m_part == Part::Body ? Part::Head : Part::ChunkEnd;
            continue;
        }
        // The other parts are lines, each kept until its end comes.
        const qsizetype newline = batch.indexOf('\n', at);
        const qsizetype taken = (newline >= 0 ? newline + 1 : batch.size()) - at;
        const bool head = m_part == Part::Head || m_part == Part::Trailer;
        const qsizetype most
            = head ? kMaxHeadBytes : (m_part == Part::ChunkSize ? kMaxChunkLine : 2);
        if (m_head.size() + taken > most)
            return head ? 431 : 400;
        m_head.append(batch.sliced(at, taken));
        at += taken;
        if (newline < 0)
            break;
        const bool blankLine = m_head == "\r\n" || m_head == "\n" || m_head.endsWith("\n\r\n")
            || m_head.endsWith("\n\n");
        int status = 0;
        switch (m_part) {
        case Part::Head:
            // Blank lines between requests are passed over.
            if (m_head == "\r\n" || m_head == "\n")
                m_head.clear();
            else if (blankLine)
                status = endHead();
            break;
        case Part::ChunkSize:
            status = endChunkSize();
            break;
        case Part::ChunkEnd:
            if (!blankLine)
                return 400;
            m_head.clear();
            m_part = Part::ChunkSize;
            break;
        case Part::Trailer:
            if (blankLine) {
                m_head.clear();
                m_part = Part::Head;
            }
            break;
        default:
            break;
        }
        if (status)
            return status;
    }
    return 0;
}

int DemoBodyGuard::Framing::endHead()
{
    if (!framesOneWay(m_head))
        return 400;
    if (isChunked(m_head)) {
        m_body = 0;
        m_part = Part::ChunkSize;
    } else {
        const qint64 length = announcedLength(m_head).value_or(0);
        if (length > kMaxBodyBytes)
            return 413;
        m_left = length;
        m_part = length > 0 ? Part::Body : Part::Head;
    }
    m_head.clear();
    return 0;
}

int DemoBodyGuard::Framing::endChunkSize()
{
    QByteArray digits = m_head;
    if (const qsizetype extension = digits.indexOf(';'); extension >= 0)
        digits.truncate(extension);
    digits = digits.trimmed();
    m_head.clear();
    if (digits.isEmpty() || !std::all_of(digits.cbegin(), digits.cend(), [](char c) {
            return std::isxdigit(uchar(c));
        }))
        return 400;
    // More digits than a size within the cap has: past it either way.
    while (digits.size() > 1 && digits.startsWith('0'))
        digits.remove(0, 1);
    const qint64 size
        = digits.size() > 12 ? std::numeric_limits<qint64>::max() : digits.toLongLong(nullptr, 16);
    if (size > kMaxBodyBytes - m_body)
        return 413;
    m_body += size;
    m_left = size;
    m_part = size == 0 ? Part::Trailer : Part::ChunkData;
    return 0;
}

void DemoBodyGuard::incomingConnection(qintptr descriptor)
{
    auto* socket = new QTcpSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        return;
    }
    // Connected before the HTTP server's own reading: this runs first on every batch
    // of bytes, and sees them before they are taken. The server takes each batch
    // whole, so each byte is looked at once.
    auto framing = std::make_shared<Framing>();
    connect(socket, &QTcpSocket::readyRead, socket, [socket, framing] {
        if (const int status = framing->feed(socket->peek(socket->bytesAvailable())))
            refuse(socket, status);
    });
    addPendingConnection(socket);
}
