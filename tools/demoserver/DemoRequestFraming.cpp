/*
 * Frames a connection's byte stream with a state machine over Part. Line parts (head, chunk-size
 * line, chunk end, trailer) gather in m_line until their newline, while body and chunk data pass
 * straight to `out`, counted down by m_left. endLine() hands each finished line on; endHead() and
 * endChunkSize() start the body parts and take budget. endRequest() returns the budget and goes
 * back to Head. A refusal status makes feed() return at once.
 */
#include "tools/demoserver/DemoRequestFraming.h"

#include <algorithm>
#include <cctype>
#include <limits>

namespace {

// A chunk's size line: the size in hex and perhaps an extension.
constexpr qsizetype kMaxChunkLine = 1024;

// Whether the lines read so far end in a blank one.
bool endsBlank(const QByteArray& lines)
{
    // Accepts CRLF and bare LF alike, both for a lone blank line and for the empty line that ends
    // a head or trailer.
    return lines == "\r\n" || lines == "\n" || lines.endsWith("\n\r\n") || lines.endsWith("\n\n");
}

// A line without its line end.
QByteArrayView lineOf(const QByteArray& bytes)
{
    QByteArrayView line = bytes;
    if (line.endsWith('\n'))
        line.chop(1);
    if (line.endsWith('\r'))
        line.chop(1);
    return line;
}

} // namespace

DemoRequestFraming::DemoRequestFraming(
    const DemoGuardLimits& limits, std::shared_ptr<DemoBodyBudget> budget)
    : m_limits(limits)
    , m_budget(std::move(budget))
{ }

DemoRequestFraming::~DemoRequestFraming()
{
    abandon();
}

void DemoRequestFraming::abandon()
{
    if (m_budget)
        m_budget->give(m_taken);
    m_taken = 0;
}

bool DemoRequestFraming::takeBudget(qint64 bytes)
{
    if (m_budget && !m_budget->take(bytes))
        return false;
    // Without a budget nothing is counted, so abandon() has nothing to give back.
    m_taken += m_budget ? bytes : 0;
    return true;
}

DemoRequestFraming::State DemoRequestFraming::state() const
{
    if (m_part == Part::Head)
        return m_line.isEmpty() ? State::Between : State::Head;
    return State::Body;
}

DemoRequestFraming::Step DemoRequestFraming::feed(QByteArrayView bytes, QByteArray& out)
{
    Step step;
    qsizetype& at = step.taken;
    // Stopping once a request ends leaves the bytes after it for the next call.
    while (at < bytes.size() && !step.ended) {
        if (m_part == Part::Body || m_part == Part::ChunkData) {
            const qint64 passed = std::min<qint64>(m_left, bytes.size() - at);
            out.append(bytes.sliced(at, passed));
            at += passed;
            m_left -= passed;
            if (m_left == 0 && m_part == Part::Body)
                endRequest(step.ended);
            else if (m_left == 0)
                m_part = Part::ChunkEnd;
            continue;
        }
        // The other parts are lines, each kept until its end comes.
        const qsizetype newline = bytes.indexOf('\n', at);
        const qsizetype taken = (newline >= 0 ? newline + 1 : bytes.size()) - at;
        const bool head = m_part == Part::Head || m_part == Part::Trailer;
        const qsizetype most
            = head ? m_limits.maxHeadBytes : (m_part == Part::ChunkSize ? kMaxChunkLine : 2);
        if (m_line.size() + taken > most) {
            step.status = head ? 431 : 400;
            return step;
        }
        m_line.append(bytes.sliced(at, taken));
        at += taken;
        // A partial line stays in m_line, and the next batch carries on from it.
        if (newline < 0)
            break;
        step.status = endLine(out, step);
        if (step.status)
            return step;
    }
    return step;
}

int DemoRequestFraming::endLine(QByteArray& out, Step& step)
{
    switch (m_part) {
    case Part::Head:
        // Blank lines between requests are passed over.
        if (m_line == "\r\n" || m_line == "\n") {
            m_line.clear();
            return 0;
        }
        // The request line, known before the rest of the head for the log.
        if (m_line.indexOf('\n') == m_line.size() - 1)
            m_requestLine = DemoHead::Line::read(lineOf(m_line));
        return endsBlank(m_line) ? endHead(out, step) : 0;
    case Part::ChunkSize:
        return endChunkSize(out);
    case Part::ChunkEnd:
        if (!endsBlank(m_line))
            return 400;
        m_line.clear();
        out += "\r\n";
        m_part = Part::ChunkSize;
        return 0;
    case Part::Trailer:
        // Read to its end, and not passed on.
        if (endsBlank(m_line)) {
            // The trailer is dropped, and the last chunk is written bare in its place.
            out += "0\r\n\r\n";
            endRequest(step.ended);
        }
        return 0;
    case Part::Body:
    case Part::ChunkData:
        break;
    }
    return 0;
}

int DemoRequestFraming::endHead(QByteArray& out, Step& step)
{
    m_read = DemoHead::read(m_line, m_limits);
    m_line.clear();
    if (m_read.status())
        return m_read.status();
    // The whole announced length: the server holds it all before it answers.
    if (!takeBudget(m_read.length()))
        return 503;
    step.head = true;
    out += m_read.canonical();
    if (m_read.chunked()) {
        m_body = 0;
        m_part = Part::ChunkSize;
    } else if (m_read.length() > 0) {
        m_left = m_read.length();
        m_part = Part::Body;
    } else {
        endRequest(step.ended);
    }
    return 0;
}

int DemoRequestFraming::endChunkSize(QByteArray& out)
{
    QByteArrayView digits = lineOf(m_line);
    if (const qsizetype extension = digits.indexOf(';'); extension >= 0)
        digits = digits.first(extension);
    while (!digits.isEmpty() && (digits.back() == ' ' || digits.back() == '\t'))
        digits.chop(1);
    if (digits.isEmpty() || !std::all_of(digits.begin(), digits.end(), [](char c) {
            return std::isxdigit(uchar(c));
        }))
        return 400;
    // More digits than a size within the cap has: past it either way.
    while (digits.size() > 1 && digits.front() == '0')
        digits = digits.sliced(1);
    const qint64 size
        = digits.size() > 12 ? std::numeric_limits<qint64>::max() : digits.toLongLong(nullptr, 16);
    m_line.clear();
    // Subtracting instead of adding keeps the sum from overflowing. With maxBodyBytes 1000 and 600
    // already read, a chunk of 0x200 (512) exceeds the 400 left and gets 413.
    if (size > m_limits.maxBodyBytes - m_body)
        return 413;
    if (!takeBudget(size))
        return 503;
    m_body += size;
    m_left = size;
    if (size == 0) {
        m_part = Part::Trailer;
        return 0;
    }
    // Written again in lowercase hex, without leading zeros or extension: "00A;x=1" goes out as
    // "a\r\n".
    out += QByteArray::number(size, 16) + "\r\n";
    m_part = Part::ChunkData;
    return 0;
}

void DemoRequestFraming::endRequest(bool& ended)
{
    abandon();
    m_line.clear();
    m_part = Part::Head;
    m_requestLine = {};
    ended = true;
}
