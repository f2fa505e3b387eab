#include "tools/demoserver/DemoHead.h"

#include <QList>
#include <algorithm>
#include <limits>
#include <optional>

namespace {

// Methods the server serves; its parser knows each of them.
constexpr QByteArrayView kMethods[] = { "GET", "POST", "PUT", "DELETE", "OPTIONS", "PATCH" };

bool isTokenChar(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')
        || QByteArrayView("!#$%&'*+-.^_`|~").contains(c);
}

bool isToken(QByteArrayView text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), isTokenChar);
}

bool isVisible(QByteArrayView text)
{
    return !text.isEmpty()
        && std::all_of(text.begin(), text.end(), [](char c) { return c > 0x20 && c < 0x7f; });
}

// A field value: anything but control characters (a tab is a blank).
bool isFieldValue(QByteArrayView text)
{
    return std::none_of(text.begin(), text.end(),
        [](char c) { return (uchar(c) < 0x20 && c != '\t') || c == 0x7f; });
}

QByteArrayView trimmedBlanks(QByteArrayView text)
{
    while (!text.isEmpty() && (text.front() == ' ' || text.front() == '\t'))
        text = text.sliced(1);
    while (!text.isEmpty() && (text.back() == ' ' || text.back() == '\t'))
        text.chop(1);
    return text;
}

// The elements of a comma-separated field value, lower case, empty ones left out.
QList<QByteArray> listElements(QByteArrayView value)
{
    QList<QByteArray> elements;
    for (const QByteArray& element : value.toByteArray().split(',')) {
        const QByteArrayView trimmed = trimmedBlanks(element);
        if (!trimmed.isEmpty())
            elements.append(trimmed.toByteArray().toLower());
    }
    return elements;
}

// The next line from `at` without its line end (LF, or CR LF), moving `at` past it;
// nothing when no line end is left.
std::optional<QByteArrayView> nextLine(QByteArrayView bytes, qsizetype& at)
{
    const qsizetype newline = bytes.indexOf('\n', at);
    if (newline < 0)
        return std::nullopt;
    QByteArrayView line = bytes.sliced(at, newline - at);
    at = newline + 1;
    if (line.endsWith('\r'))
        line.chop(1);
    return line;
}

// A Content-Length: its digits as a number, past the cap when they run long; nothing
// when they are no number.
std::optional<qint64> lengthValue(QByteArrayView value)
{
    if (value.isEmpty()
        || !std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    while (value.size() > 1 && value.front() == '0')
        value = value.sliced(1);
    if (value.size() > 18)
        return std::numeric_limits<qint64>::max();
    return value.toByteArray().toLongLong();
}

} // namespace

DemoHead::Line DemoHead::Line::read(QByteArrayView line)
{
    Line result;
    const QList<QByteArray> parts = line.toByteArray().split(' ');
    const QByteArray method = parts.value(0);
    const QByteArray target = parts.value(1);
    const QByteArray version = parts.value(2);
    if (isToken(method))
        result.method = method;
    if (isVisible(target))
        result.target = target;
    if (version == "HTTP/1.1" || version == "HTTP/1.0")
        result.version = version;
    const bool targetForm = target.startsWith('/') || (target == "*" && method == "OPTIONS")
        || target.toLower().startsWith("http://") || target.toLower().startsWith("https://");
    if (parts.size() != 3 || result.method.isEmpty() || result.target.isEmpty()
        || result.version.isEmpty() || !targetForm)
        result.status = 400;
    else if (std::find(std::begin(kMethods), std::end(kMethods), QByteArrayView(method))
        == std::end(kMethods))
        result.status = 501;
    return result;
}

QByteArray DemoHead::Line::logged() const
{
    QByteArray path = target;
    if (const qsizetype query = path.indexOf('?'); query >= 0)
        path.truncate(query);
    // A full URL's user and password stay out of the log, and its host with them.
    if (const qsizetype scheme = path.indexOf("://"); scheme > 0 && !path.startsWith('/')) {
        const qsizetype slash = path.indexOf('/', scheme + 3);
        path = slash < 0 ? QByteArray("/") : path.mid(slash);
    }
    return (method.isEmpty() ? QByteArray("-") : method) + ' '
        + (path.isEmpty() ? QByteArray("-") : path);
}

DemoHead DemoHead::refused(int status, Line line)
{
    DemoHead head;
    head.m_status = status;
    head.m_line = std::move(line);
    return head;
}

DemoHead DemoHead::read(QByteArrayView bytes, const DemoGuardLimits& limits)
{
    qsizetype at = 0;
    const std::optional<QByteArrayView> first = nextLine(bytes, at);
    if (!first || first->contains('\r'))
        return refused(400, Line());
    DemoHead head;
    head.m_line = Line::read(*first);
    if (head.m_line.status)
        return refused(head.m_line.status, head.m_line);
    // Written again as read, bar its line end: a line grows by 2 bytes at most ("a:\n"
    // to "a: \r\n"), and the fields are few, so the head stays far below the server
    // parser's limits on a line (100 KB) once written again.
    QByteArray& out = head.m_canonical;
    out.reserve(bytes.size() + 64);
    out += head.m_line.method + ' ' + head.m_line.target + ' ' + head.m_line.version + "\r\n";

    std::optional<qint64> length;
    int codings = 0;
    int hosts = 0;
    int fields = 0;
    bool expects = false;
    bool otherExpectation = false;
    bool close = false;
    bool keepAlive = false;
    bool otherCodings = false;
    for (;;) {
        const std::optional<QByteArrayView> line = nextLine(bytes, at);
        if (!line || line->contains('\r'))
            return refused(400, head.m_line);
        if (line->isEmpty())
            break;
        // A folded line: another reader may join it to the line above.
        if (line->front() == ' ' || line->front() == '\t')
            return refused(400, head.m_line);
        const qsizetype colon = line->indexOf(':');
        const QByteArrayView name = colon > 0 ? line->first(colon) : QByteArrayView();
        const QByteArrayView value = colon > 0 ? trimmedBlanks(line->sliced(colon + 1)) : "";
        if (!isToken(name) || !isFieldValue(value))
            return refused(400, head.m_line);
        const QByteArray lower = name.toByteArray().toLower();
        if (lower == "content-length") {
            const std::optional<qint64> number = lengthValue(value);
            if (!number || (length && *length != *number))
                return refused(400, head.m_line);
            if (!length) {
                out += "Content-Length: " + QByteArray::number(*number) + "\r\n";
                ++fields;
            }
            length = number;
        } else if (lower == "transfer-encoding") {
            const QList<QByteArray> list = listElements(value);
            if (list.isEmpty() || list.last() != "chunked")
                return refused(400, head.m_line);
            otherCodings = otherCodings || list.size() > 1;
            if (++codings == 1) {
                out += "Transfer-Encoding: chunked\r\n";
                ++fields;
            }
        } else if (lower == "connection") {
            const QList<QByteArray> options = listElements(value);
            close = close || options.contains("close");
            keepAlive = keepAlive || options.contains("keep-alive");
        } else if (lower == "expect") {
            const bool continues = value.compare("100-continue", Qt::CaseInsensitive) == 0;
            expects = expects || continues;
            otherExpectation = otherExpectation || !continues;
        } else if (lower != "upgrade") {
            hosts += lower == "host" ? 1 : 0;
            out.append(name).append(": ").append(value).append("\r\n");
            ++fields;
        }
        // Past the server parser's count it would read the head without its fields.
        if (fields > limits.maxHeaderFields)
            return refused(431, head.m_line);
    }
    const bool oldVersion = head.m_line.version == "HTTP/1.0";
    if (at != bytes.size() || hosts > 1 || codings > 1 || (codings > 0 && length)
        || (codings > 0 && oldVersion))
        return refused(400, head.m_line);
    if (otherCodings)
        return refused(501, head.m_line);
    if (length.value_or(0) > limits.maxBodyBytes)
        return refused(413, head.m_line);
    if (otherExpectation)
        return refused(417, head.m_line);
    head.m_chunked = codings > 0;
    head.m_length = length.value_or(0);
    head.m_closes = oldVersion ? !keepAlive : close;
    // The Connection field written below is one more.
    if (fields + (head.m_closes || oldVersion ? 1 : 0) > limits.maxHeaderFields)
        return refused(431, head.m_line);
    head.m_continues = expects && !oldVersion && (head.m_chunked || head.m_length > 0);
    if (head.m_closes)
        out += "Connection: close\r\n";
    else if (oldVersion)
        out += "Connection: keep-alive\r\n";
    out += "\r\n";
    return head;
}
