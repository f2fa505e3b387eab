// The @me list as the app reads it, and the chat server lines the demo sends events
// and canned messages with.
#include "DemoServerTestSupport.h"
#include "tools/demoserver/DemoChatEvents.h"

#include <QJsonArray>
#include <QUrl>
#include <QUrlQuery>

namespace {

// Fixture for the @me notices endpoint. page() builds the query the app sends and returns the
// parsed reply.
class DemoAtMeTest : public DemoServerTest
{
protected:
    QJsonObject page(const QString& session, int number, qint64 anchor = 0, int size = 25)
    {
        QUrlQuery query;
        // The filter is percent-encoded before it is added, so the "==" reaches the server
        // escaped.
        query.addQueryItem(QStringLiteral("pageFilter"),
            QString::fromLatin1(QUrl::toPercentEncoding(QStringLiteral("type==toMe"))));
        query.addQueryItem(QStringLiteral("pageNumber"), QString::number(number));
        query.addQueryItem(QStringLiteral("pageSize"), QString::number(size));
        // An anchor of 0 leaves createTime out. A nonzero anchor is sent as createTime, as the
        // last step of the first test does with the first page's own createTime.
        if (anchor)
            query.addQueryItem(QStringLiteral("createTime"), QString::number(anchor));
        // The session is appended after the query is encoded, so it is not escaped a second time.
        return json(send("GET", QStringLiteral("activitiesV3_1.cn.json"),
            query.toString(QUrl::FullyEncoded) + QStringLiteral("&session=") + session));
    }
};

} // namespace

TEST_F(DemoAtMeTest, NoticesAreOthersDoingsToTheMemberPagedNewestFirst)
{
    const QString demo = signIn(QStringLiteral("demo@duv.local"), QStringLiteral("secret1"));
    const QJsonObject first = page(demo, 1, 0, 5);
    const qint64 count = first.value(u"@count").toInteger();
    // On failure the first 300 bytes of the reply are printed to show what came back.
    ASSERT_GT(count, 5) << QJsonDocument(first).toJson().left(300).toStdString();
    const QJsonArray items = first.value(u"activity").toArray();
    ASSERT_EQ(items.size(), 5);
    qint64 previous = std::numeric_limits<qint64>::max();
    for (const QJsonValue& item : items) {
        const QJsonObject notice = item.toObject();
        EXPECT_NE(notice.value(u"sender").toObject().value(u"id").toInteger(), 1001)
            << "nothing the member did";
        EXPECT_LE(notice.value(u"createTime").toInteger(), previous);
        previous = notice.value(u"createTime").toInteger();
    }
    // A request the member sent, accepted by user1025, becomes a notice of type 1.
    const QString other = signIn(QStringLiteral("user1025@duv.local"), QStringLiteral("demo1025"));
    ASSERT_FALSE(other.isEmpty());
    // user1025 posts to its friend path for 1001. The test expects this to add exactly one notice
    // to the member's list, with type 1 and sender 1025.
    EXPECT_EQ(send("POST", QStringLiteral("users/1025/friends/1001.cn.json"),
                  QStringLiteral("session=") + other)
                  .status,
        200);
    const QJsonObject after = page(demo, 1);
    // count + 1 shows the acceptance added exactly one notice.
    EXPECT_EQ(after.value(u"@count").toInteger(), count + 1);
    const QJsonObject newest = after.value(u"activity").toArray().at(0).toObject();
    EXPECT_EQ(newest.value(u"type").toInt(), 1);
    EXPECT_EQ(newest.value(u"sender").toObject().value(u"id").toInteger(), 1025);

    // A later page keeps the first page's anchor: the new notice does not shift it.
    const qint64 anchor = first.value(u"createTime").toInteger();
    // Page 2 sent with the first page's createTime must still report the old count, so the notice
    // added after that time is not counted.
    const QJsonObject second = page(demo, 2, anchor, 5);
    EXPECT_EQ(second.value(u"@count").toInteger(), count);
}

TEST_F(DemoAtMeTest, ChatLinesHoldOnlyNumbersAndACheckedDomain)
{
    // The exact line expected for a notice of type 1 about user 1030, sent to member 1001 on
    // domain localhost.
    EXPECT_EQ(DemoChatEvents::shellLine(QStringLiteral("localhost"), 1001, 1, 1030),
        QStringLiteral(
            ">prosody.core_post_stanza(prosody.hosts[\"localhost\"], require\"util.stanza\""
            ".message({from=\"localhost\", to=\"1001@localhost\", type=\"normal\"},"
            " \"<o><type>1</type><userId>1030</userId></o>\")); return true, \"sent\""));
    // A domain with a quote, a blank, text that would break out of the string, or no text at all
    // must yield an empty line. That way none of these reach the chat server's shell.
    for (const QString& domain : { QStringLiteral("local\"host"), QStringLiteral("a b"),
             QStringLiteral("x\")os.execute(\"y"), QString() })
        EXPECT_TRUE(DemoChatEvents::shellLine(domain, 1001, 1, 1030).isEmpty())
            << domain.toStdString();
    // A zero member id also yields an empty line.
    EXPECT_TRUE(DemoChatEvents::shellLine(QStringLiteral("localhost"), 0, 1, 1030).isEmpty());
    EXPECT_TRUE(
        DemoChatEvents::chatShellLine(QStringLiteral("localhost"), 1002, 1001, 99).isEmpty());
    EXPECT_TRUE(DemoChatEvents::chatShellLine(QStringLiteral("localhost"), 1002, 1001, 0)
                    .contains(DemoChatEvents::chatLines().at(0)));
}

TEST_F(DemoAtMeTest, CannedChatNeedsTheChatServer)
{
    const QString demo2 = signIn(QStringLiteral("demo2@duv.local"), QStringLiteral("secret2"));
    const QString session = QStringLiteral("session=") + demo2;
    EXPECT_EQ(
        send("POST", QStringLiteral("systems/demoChat/1001.cn.json"), session + "&line=0").status,
        503);
    EXPECT_EQ(
        send("POST", QStringLiteral("systems/demoChat/1001.cn.json"), session + "&line=9").status,
        400);
    // Without a line, sending to 1002 is expected to give 404.
    EXPECT_EQ(send("POST", QStringLiteral("systems/demoChat/1002.cn.json"), session).status, 404);
}
