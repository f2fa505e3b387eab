#pragma once

#include "tools/demoserver/DemoGuardLimits.h"

#include <QByteArray>
#include <QByteArrayView>

// One request head as the guard reads it, and as it is written again for the HTTP
// server, which reads nothing else: "request-line\r\nName: value\r\n...\r\n". Lines may
// end in LF or CRLF alike. What two readers could take two ways is refused 400: a folded
// line (one that starts with a blank), a bare CR or another control character, a header
// name that is no token (a blank before its colon), a line without a colon, Host twice,
// a body framed more than one way (Transfer-Encoding twice or beside a Content-Length,
// Content-Lengths that differ), chunked not the last coding, a length that is no number.
// A method the server does not serve (HEAD among them: the server's answers carry a body), or a
// coding besides chunked, is 501; a body announced past the cap 413; more fields than
// the cap (the most the server's parser reads) 431; an expectation besides
// 100-continue 417. Upgrade and Expect are not passed on; Connection only as the guard
// read it ("close" when this is the connection's last request).
class DemoHead final
{
public:
    // The request line alone (its line end not included), read before the rest of the
    // head is in, for the log.
    struct Line
    {
        QByteArray method; // empty unless a token
        QByteArray target; // empty unless visible ASCII
        QByteArray version;
        int status = 0;

        [[nodiscard]] static Line read(QByteArrayView line);
        /// "METHOD /path" (the query left out: it carries session tokens; of a full URL
        /// the path alone), "-" for a part that did not read; fit for a log line.
        [[nodiscard]] QByteArray logged() const;
    };

    /// Reads a whole head, up to and including its blank line.
    [[nodiscard]] static DemoHead read(QByteArrayView bytes, const DemoGuardLimits& limits);

    /// 0 when the head is taken, else the status it is refused with.
    [[nodiscard]] int status() const { return m_status; }
    /// The head written again; empty when refused.
    [[nodiscard]] const QByteArray& canonical() const { return m_canonical; }
    [[nodiscard]] const Line& line() const { return m_line; }
    [[nodiscard]] bool chunked() const { return m_chunked; }
    /// The body's length when it is not chunked (0: none).
    [[nodiscard]] qint64 length() const { return m_length; }
    /// Whether the connection ends after this request's answer (HTTP/1.0 without
    /// keep-alive, or "Connection: close").
    [[nodiscard]] bool closes() const { return m_closes; }
    /// Whether the client waits for "100 Continue" before it sends its body.
    [[nodiscard]] bool continues() const { return m_continues; }

private:
    static DemoHead refused(int status, Line line);

    Line m_line;
    QByteArray m_canonical;
    qint64 m_length = 0;
    int m_status = 0;
    bool m_chunked = false;
    bool m_closes = false;
    bool m_continues = false;
};
