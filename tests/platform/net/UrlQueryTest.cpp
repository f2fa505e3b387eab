/*
 * Checks UrlQuery's percent-encoding, query building and session masking, and that a built query
 * reaches the fake server with every value intact.
 */
#include "platform/net/UrlQuery.h"

#include "NetTestSupport.h"

namespace {

struct EncodeCase
{
    QString value;
    QString encoded;
};

// Reserved characters and non-ASCII text are percent-encoded, while letters, digits and -._~ pass
// through. A space becomes %20 rather than +, and empty stays empty. The last row shows that an
// injected & and = cannot add a key.
const QList<EncodeCase> kCases {
    { "a&b", "a%26b" },
    { "a=b", "a%3Db" },
    { "#top", "%23top" },
    { "100%", "100%25" },
    { "two words", "two%20words" },
    { "1+1", "1%2B1" },
    { "中文", "%E4%B8%AD%E6%96%87" },
    { "id,url,nickname", "id%2Curl%2Cnickname" },
    { "type==nearby;latitude==39.9", "type%3D%3Dnearby%3Blatitude%3D%3D39.9" },
    { "a/b?c", "a%2Fb%3Fc" },
    { "safe-._~Az09", "safe-._~Az09" },
    { "", "" },
    { "tok&session=evil", "tok%26session%3Devil" },
};

TEST(UrlQueryTest, EncodesEveryReservedCharacter)
{
    for (const EncodeCase& c : kCases)
        EXPECT_EQ(UrlQuery::encode(c.value), c.encoded) << qPrintable(c.value);
    UrlQuery query;
    // add chains and takes int and qint64 values. toString joins pairs with & in add order, and an
    // empty query gives an empty string.
    query.add(QStringLiteral("pageNumber"), 1).add(QStringLiteral("pageSize"), qint64(25));
    query.add(QStringLiteral("session"), QStringLiteral("a b"));
    EXPECT_EQ(query.toString(), QStringLiteral("pageNumber=1&pageSize=25&session=a%20b"));
    EXPECT_TRUE(UrlQuery().toString().isEmpty());
}

// Values of session and anonymitySession keys become ***, while other items and a fragment are
// left as they were. "session=" in a path is not a query key and is not masked.
TEST(UrlQueryTest, SessionTokensAreMaskedForLogsAndScreens)
{
    const struct
    {
        const char* url;
        const char* shown;
    } cases[] {
        { "http://h/p?session=abc", "http://h/p?session=***" },
        { "http://h/p?a=1&session=abc&b=2", "http://h/p?a=1&session=***&b=2" },
        { "http://h/p?anonymitySession=x%20y#top", "http://h/p?anonymitySession=***#top" },
        { "http://h/p?from=0", "http://h/p?from=0" },
        { "http://h/session=abc", "http://h/session=abc" }, // a path, not a query key
    };
    for (const auto& c : cases)
        EXPECT_EQ(
            UrlQuery::withSessionsMasked(QString::fromLatin1(c.url)), QString::fromLatin1(c.shown))
            << c.url;
}

// Sends every case value under keys k0, k1 and so on, plus a session value full of reserved
// characters.
TEST_F(NetTest, EveryValueArrivesIntactAndAlone)
{
    server.route("GET", QStringLiteral("q.cn.json"), FakeServerReply::json("{}"));
    UrlQuery query;
    for (qsizetype i = 0; i < kCases.size(); ++i)
        query.add(QStringLiteral("k%1").arg(i), kCases[i].value);
    query.add(QStringLiteral("session"), QStringLiteral("t&o=k#en%+ 令牌"));
    RecordingDelegate delegate;
    run(delegate, new Request(apiUrl(QStringLiteral("q.cn.json?") + query.toString()), &delegate));

    const FakeServerRequest sent = server.lastRequest();
    // The raw query must equal toString byte for byte. An equal item count shows that no value was
    // split at an encoded & into extra items.
    EXPECT_EQ(
        sent.rawQuery, query.toString().toLatin1()); // nothing re-encoded or decoded on the way
    ASSERT_EQ(sent.queryItems.size(), query.items().size());
    for (qsizetype i = 0; i < kCases.size(); ++i)
        EXPECT_EQ(sent.queryValue(QStringLiteral("k%1").arg(i)), kCases[i].value);
    EXPECT_EQ(sent.queryValue(QStringLiteral("session")), QStringLiteral("t&o=k#en%+ 令牌"));
}

} // namespace
