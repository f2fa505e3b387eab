// The guard's reading of requests, without sockets: where each head and body ends,
// what is refused, and what the HTTP server is handed instead of the client's bytes.
#include "tools/demoserver/DemoHead.h"
#include "tools/demoserver/DemoRequestFraming.h"

#include <gtest/gtest.h>

namespace {

// What the guard makes of a connection's bytes fed in pieces of `piece` bytes, as
// batches of the network would bring them: the status they are refused with (0: none),
// what the server is handed, and how many requests ended.
struct Framed
{
    // Status of the first refusal. framed() returns there, so nothing after it is fed.
    int status = 0;
    // Everything the framing wrote out across all feeds, in its rewritten form.
    QByteArray handed;
    // Counts the steps that reported ended.
    int requests = 0;
};

// Feeding the same bytes in pieces of different sizes checks that the framing keeps its state
// between calls.
Framed framed(const QByteArray& bytes, qsizetype piece)
{
    Framed result;
    // A fresh framing per call, so each run starts Between with nothing carried over.
    DemoRequestFraming framing;
    for (qsizetype at = 0; at < bytes.size(); at += piece) {
        // The last piece is shorter when the size is no multiple of piece: 20 bytes in pieces of 7
        // come as 7, 7 and 6.
        QByteArrayView batch = QByteArrayView(bytes).sliced(at, std::min(piece, bytes.size() - at));
        // A step ends with its request: the rest of the batch is fed again.
        while (!batch.isEmpty()) {
            // feed may take only part of the batch, reported in taken, and appends what it passes
            // on to handed.
            const DemoRequestFraming::Step step = framing.feed(batch, result.handed);
            if (step.status) {
                result.status = step.status;
                // handed keeps only what came before the refusal, so refused cases are never
                // compared on it.
                return result;
            }
            result.requests += step.ended ? 1 : 0;
            // The untaken rest is fed again and may begin the next request.
            batch = batch.sliced(step.taken);
        }
    }
    return result;
}

TEST(DemoBodyGuardTest, ReadsTheAnnouncedLengthFromTheHeadOnly)
{
    DemoGuardLimits limits;
    // 200 * 1024 * 1024 is 209715200. So 104857600 passes here, and 209715201, one byte over, is
    // refused with 413.
    limits.maxBodyBytes = 200 * 1024 * 1024;
    const struct
    {
        QByteArray bytes;
        int status;
        qint64 length;
    } cases[] = {
        { "POST /api/x HTTP/1.1\r\nHost: h\r\nContent-Length: 12\r\n\r\n", 0, 12 },
        { "POST /api/x HTTP/1.1\r\ncontent-length:104857600\r\n\r\n", 0, 104857600 },
        { "POST /api/x HTTP/1.1\r\nContent-Length: 209715201\r\n\r\n", 413, 0 },
        { "POST /api/x HTTP/1.1\r\nContent-Length: lots\r\n\r\n", 400, 0 },
        { "POST /api/x HTTP/1.1\r\nContent-Length: 1 2\r\n\r\n", 400, 0 },
        { "GET /api/x HTTP/1.1\r\nHost: h\r\n\r\n", 0, 0 },
        { "{\"a\":1}\r\nContent-Length: 99\r\n\r\n", 400, 0 },
    };
    for (const auto& c : cases) {
        // read() parses a complete head on its own. A length that does not read gives 400 with
        // length 0, as does a first line that is no request line, like the JSON one.
        const DemoHead head = DemoHead::read(c.bytes, limits);
        EXPECT_EQ(head.status(), c.status) << c.bytes.toStdString();
        EXPECT_EQ(head.length(), c.length) << c.bytes.toStdString();
        // None of these heads asks for chunks.
        EXPECT_FALSE(head.chunked()) << c.bytes.toStdString();
    }
}

TEST(DemoBodyGuardTest, FollowsEachRequestsFramingHoweverItsBytesAreCut)
{
    const QByteArray post = "POST /api/x HTTP/1.1\r\nHost: h\r\n";
    const QByteArray chunked = post + "Transfer-Encoding: chunked\r\n\r\n";
    // half holds cap / 2 bytes and halfSize is that count in hex. Two such chunks fill the cap,
    // and one more byte passes it.
    const qint64 cap = DemoGuardLimits().maxBodyBytes;
    const QByteArray half(cap / 2, 'x');
    const QByteArray halfSize = QByteArray::number(half.size(), 16);
    // A complete second request. In the folded case it would be read as a body if the folded
    // Content-Length were taken as its own header.
    const QByteArray hidden = "POST /api/sessions.cn.json HTTP/1.1\r\nHost: h\r\n"
                              "Content-Length: 2\r\n\r\n{}";
    // status 0 means the input is accepted. Otherwise it is the status expected at the first
    // refusal, such as 400 for bad framing, 413 for too large, 431 for a head or trailer that
    // never ends, and 501 for an unserved method or coding.
    const struct
    {
        const char* name;
        QByteArray bytes;
        int status;
    } cases[] = {
        { "a body within its length, then a head",
            post + "Content-Length: 12\r\n\r\n{\"a\":\"\r\n\r\n\"}GET /api/y HTTP/1.1\r\n\r\n", 0 },
        { "a length past the cap", post + "Content-Length: 104857600\r\n\r\n", 413 },
        { "a length of many digits", post + "Content-Length: 99999999999999999999999\r\n\r\n",
            413 },
        { "a length that does not read", post + "Content-Length: -5\r\n\r\n", 400 },
        { "a length that is no number", post + "Content-Length: lots\r\n\r\n", 400 },
        { "a body that looks like a head",
            post + "Content-Length: 34\r\n\r\n{\"t\":\"\nContent-Length: 99999999999\"}\r\n", 0 },
        { "chunks up to the cap, with an extension and a trailer",
            chunked + halfSize + "\r\n" + half + "\r\n" + halfSize + ";x=y\r\n" + half
                + "\r\n0\r\nX-Sum: 1\r\n\r\n",
            0 },
        { "chunks past the cap",
            chunked + halfSize + "\r\n" + half + "\r\n" + halfSize + "\r\n" + half + "\r\n1\r\n",
            413 },
        { "one chunk announced past the cap", chunked + "800001\r\n", 413 },
        { "a chunk size of many digits", chunked + "10000000000000000000000\r\n", 413 },
        { "leading zeros", chunked + "0000000000000000000002\r\n{}\r\n0\r\n\r\n", 0 },
        { "chunks, then a head past the cap",
            chunked + "2\r\n{}\r\n0\r\n\r\n" + post + "Content-Length: 99999999\r\n\r\n", 413 },
        { "a chunk size that is no number", chunked + "zz\r\n", 400 },
        { "a chunk longer than it said", chunked + "2\r\n{}}\r\n", 400 },
        { "a head that never ends", post + "X-Filler: " + QByteArray(40 * 1024, 'a'), 431 },
        { "a trailer that never ends", chunked + "0\r\nX-Filler: " + QByteArray(40 * 1024, 'a'),
            431 },
        // Framing two readers could take two ways is refused at the head, its body unread.
        { "two transfer codings, the second chunked",
            post + "Transfer-Encoding: identity\r\nTransfer-Encoding: chunked\r\n\r\n" + halfSize
                + "\r\n" + half + "\r\n",
            400 },
        { "chunked twice",
            post + "Transfer-Encoding: chunked\r\ntransfer-encoding: chunked\r\n\r\n", 400 },
        { "a length and chunks", post + "Content-Length: 2\r\nTransfer-Encoding: chunked\r\n\r\n",
            400 },
        { "chunks and a length", chunked.chopped(2) + "Content-Length: 2\r\n\r\n{}", 400 },
        { "two lengths that differ", post + "Content-Length: 2\r\nContent-Length: 70\r\n\r\n{}",
            400 },
        { "one length twice", post + "Content-Length: 2\r\ncontent-length: 02\r\n\r\n{}", 0 },
        { "a blank before a length's colon", post + "Content-Length : 2\r\n\r\n{}", 400 },
        { "a tab before a coding's colon", post + "Transfer-Encoding\t: chunked\r\n\r\n0\r\n\r\n",
            400 },
        { "a blank before any header's colon", post + "X-Note : 1\r\n\r\n", 400 },
        { "a blank after a colon", post + "Content-Length:  2 \r\nX-Note:1\r\n\r\n{}", 0 },
        // Line ends in LF alone are read as CRLF ones: the same rules hold.
        { "LF line ends, a body within its length, then a head",
            "POST /api/x HTTP/1.1\nHost: h\nContent-Length: 2\n\n{}GET /api/y HTTP/1.1\n\n", 0 },
        { "LF line ends, chunks",
            "POST /api/x HTTP/1.1\nTransfer-Encoding: chunked\n\n2\n{}\n0\n\n", 0 },
        { "LF line ends, two transfer codings",
            "POST /api/x HTTP/1.1\nHost: h\nTransfer-Encoding: identity\nTransfer-Encoding: "
            "chunked\n\n"
                + halfSize + "\n" + half + "\n",
            400 },
        { "LF line ends, a length past the cap",
            "POST /api/x HTTP/1.1\nContent-Length: 104857600\n\n", 413 },
        { "mixed line ends, a length and chunks",
            "POST /api/x HTTP/1.1\r\nContent-Length: 2\nTransfer-Encoding: chunked\r\n\n", 400 },
        // A folded line is refused, whatever it would add to.
        { "a coding folded onto its name", post + "Transfer-Encoding:\r\n chunked\r\n\r\n", 400 },
        { "chunked folded onto another coding",
            post + "Transfer-Encoding: identity\r\n ,chunked\r\n\r\n", 400 },
        { "a length folded into Host, hiding a request",
            "GET /api/x HTTP/1.1\r\nHost: a\r\n Content-Length: "
                + QByteArray::number(hidden.size()) + "\r\n\r\n" + hidden,
            400 },
        { "a line folded with a tab", post + "X-Note: a\r\n\tb\r\n\r\n", 400 },
        { "a folded line in LF line ends", "GET /api/x HTTP/1.1\nHost: a\n Content-Length: 2\n\n{}",
            400 },
        // What is no part of a head's grammar.
        { "a bare CR in a value", post + "X-Note: a\rb\r\n\r\n", 400 },
        { "a bare CR before a line end", post + "X-Note: a\r\r\n\r\n", 400 },
        { "a NUL in a value", post + QByteArray("X-Note: a\0b\r\n\r\n", 15), 400 },
        { "a line without a colon", post + "X-Note\r\n\r\n", 400 },
        { "a header name that is no token", post + "X(Note): 1\r\n\r\n", 400 },
        { "Host twice", "GET /api/x HTTP/1.1\r\nHost: a\r\nHost: b\r\n\r\n", 400 },
        { "chunked before another coding", post + "Transfer-Encoding: chunked, gzip\r\n\r\n", 400 },
        { "a coding besides chunked", post + "Transfer-Encoding: gzip, chunked\r\n\r\n", 501 },
        { "chunks in HTTP/1.0",
            "POST /api/x HTTP/1.0\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n", 400 },
        { "a method the server does not serve", "TRACE /api/x HTTP/1.1\r\n\r\n", 501 },
        { "a method that is no token", "GE{T /api/x HTTP/1.1\r\n\r\n", 400 },
        { "two blanks in the request line", "GET  /api/x HTTP/1.1\r\n\r\n", 400 },
        { "a control character in the path", "GET /api/\x01x HTTP/1.1\r\n\r\n", 400 },
        { "a path that is no path", "GET api/x HTTP/1.1\r\n\r\n", 400 },
        { "another version", "GET /api/x HTTP/2.0\r\n\r\n", 400 },
        { "no version", "GET /api/x\r\n\r\n", 400 },
    };
    // Each case runs whole, then in 7-byte and 1-byte pieces. The status must match every way, and
    // accepted cases must also hand over identical bytes, so no split point changes what the
    // server sees.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Framed whole = framed(c.bytes, c.bytes.size());
        EXPECT_EQ(whole.status, c.status);
        for (const qsizetype piece : { qsizetype(7), qsizetype(1) }) {
            const Framed cut = framed(c.bytes, piece);
            EXPECT_EQ(cut.status, c.status) << "in pieces of " << piece;
            if (c.status == 0) {
                EXPECT_EQ(cut.handed, whole.handed) << "in pieces of " << piece;
            }
        }
    }
}

TEST(DemoBodyGuardTest, HandsTheServerOnlyWhatItReadWrittenAgainInOneForm)
{
    // The expected output shows the rewrite. Header names and codings take one spelling, and
    // blanks around values are trimmed. Leading zeros, chunk extensions and trailers are dropped,
    // and a repeated equal length is written once. Upgrade goes, and Connection keeps only close
    // or keep-alive. HTTP/1.0 gets an explicit close unless kept alive, and blank lines between
    // requests are dropped.
    const struct
    {
        const char* name;
        QByteArray bytes;
        QByteArray handed;
        int requests;
    } cases[] = {
        { "LF line ends, blanks around values",
            "POST /api/x?session=a HTTP/1.1\nHost: h\ncontent-length:  002 \nX-Note:\tv w \n\n{}",
            "POST /api/x?session=a HTTP/1.1\r\nHost: h\r\nContent-Length: 2\r\nX-Note: v "
            "w\r\n\r\n{}",
            1 },
        { "chunks without their extensions and trailer",
            "POST /api/x HTTP/1.1\r\nTransfer-Encoding: Chunked\r\n\r\n002;a=b\r\n{}\r\n0\r\n"
            "X-Sum: 1\r\n\r\n",
            "POST /api/x HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n2\r\n{}\r\n0\r\n\r\n", 1 },
        { "a length said twice, said once",
            "PUT /a HTTP/1.1\r\nContent-Length: 1\r\n"
            "Content-Length: 1\r\n\r\nx",
            "PUT /a HTTP/1.1\r\nContent-Length: 1\r\n\r\nx", 1 },
        { "no upgrade", "GET /a HTTP/1.1\r\nConnection: Upgrade\r\nUpgrade: websocket\r\n\r\n",
            "GET /a HTTP/1.1\r\n\r\n", 1 },
        { "the connection's last request",
            "GET /a HTTP/1.1\r\nConnection: keep-alive, close\r\n\r\n",
            "GET /a HTTP/1.1\r\nConnection: close\r\n\r\n", 1 },
        { "HTTP/1.0 closes", "GET /a HTTP/1.0\r\n\r\n",
            "GET /a HTTP/1.0\r\nConnection: close\r\n\r\n", 1 },
        { "HTTP/1.0 kept alive", "GET /a HTTP/1.0\r\nConnection: Keep-Alive\r\n\r\n",
            "GET /a HTTP/1.0\r\nConnection: keep-alive\r\n\r\n", 1 },
        { "blank lines between requests", "\r\n\nGET /a HTTP/1.1\n\n\r\nGET /b HTTP/1.1\r\n\r\n",
            "GET /a HTTP/1.1\r\n\r\nGET /b HTTP/1.1\r\n\r\n", 2 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Whole, in 7s and byte by byte, the output and the request count must be identical.
        for (const qsizetype piece : { c.bytes.size(), qsizetype(7), qsizetype(1) }) {
            const Framed result = framed(c.bytes, piece);
            EXPECT_EQ(result.status, 0) << "in pieces of " << piece;
            EXPECT_EQ(result.handed, c.handed) << "in pieces of " << piece;
            EXPECT_EQ(result.requests, c.requests) << "in pieces of " << piece;
        }
    }
}

TEST(DemoBodyGuardTest, StopsAtTheEndOfEachRequest)
{
    // The next request waits in the bytes until the last one is answered.
    const QByteArray first = "POST /a HTTP/1.1\nContent-Length: 2\n\n{}";
    const QByteArray second = "GET /b HTTP/1.1\r\n\r\n";
    const QByteArray bytes = first + second;
    DemoRequestFraming framing;
    QByteArray handed;
    // Both requests are fed at once, but the step ends with the first. taken equals its length,
    // leaving the GET unread.
    const DemoRequestFraming::Step step = framing.feed(bytes, handed);
    EXPECT_TRUE(step.ended);
    EXPECT_EQ(step.taken, first.size());
    // The LF line ends come out as CRLF.
    EXPECT_EQ(handed, "POST /a HTTP/1.1\r\nContent-Length: 2\r\n\r\n{}");
    // Between means the framing is waiting for a new request line.
    EXPECT_EQ(framing.state(), DemoRequestFraming::State::Between);
    handed.clear();
    const DemoRequestFraming::Step next
        = framing.feed(QByteArrayView(bytes).sliced(step.taken), handed);
    EXPECT_TRUE(next.ended);
    EXPECT_EQ(next.taken, second.size());
    // The second request is already in CRLF form with no body, so it passes through unchanged.
    EXPECT_EQ(handed, second);
}

TEST(DemoBodyGuardTest, SaysWhereAConnectionIs)
{
    DemoRequestFraming framing;
    QByteArray handed;
    EXPECT_EQ(framing.state(), DemoRequestFraming::State::Between);
    // Blank lines before a request line are skipped, so the state stays Between.
    static_cast<void>(framing.feed("\r\n", handed));
    EXPECT_EQ(framing.state(), DemoRequestFraming::State::Between) << "a blank line is no head";
    // The head is cut mid-header, so the state is Head. The request line is complete, so logged()
    // already has the method and path.
    static_cast<void>(framing.feed("POST /a HTTP/1.1\r\nContent-Len", handed));
    EXPECT_EQ(framing.state(), DemoRequestFraming::State::Head);
    EXPECT_EQ(framing.logged(), "POST /a");
    // The blank line ends the head, and the state stays Body until 4 body bytes arrive; one has
    // come so far.
    static_cast<void>(framing.feed("gth: 4\r\n\r\n{", handed));
    EXPECT_EQ(framing.state(), DemoRequestFraming::State::Body);
    // "{" plus "}{}" makes the 4-byte body "{}{}", so the step ends and the state returns to
    // Between.
    const DemoRequestFraming::Step step = framing.feed("}{}", handed);
    EXPECT_TRUE(step.ended);
    EXPECT_EQ(framing.state(), DemoRequestFraming::State::Between);
}

TEST(DemoBodyGuardTest, LogsOnlyWhatReadsAsAMethodAndAPath)
{
    const struct
    {
        QByteArray line;
        QByteArray logged;
    } cases[] = {
        { "POST /api/sessions.cn.json?session=secret HTTP/1.1", "POST /api/sessions.cn.json" },
        { "GET /api/\x1b[2Jx HTTP/1.1", "GET -" },
        { "G\nET /x HTTP/1.1", "- /x" },
        { "", "- -" },
    };
    // logged() keeps the method and the path without its query, so the session value is left out.
    // A part that does not read as a method or a path is logged as "-", as the escape sequence and
    // the broken method show, and an empty line logs "- -".
    for (const auto& c : cases)
        EXPECT_EQ(DemoHead::Line::read(c.line).logged(), c.logged) << c.line.toStdString();
}

} // namespace
