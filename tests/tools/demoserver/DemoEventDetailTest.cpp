// One event as its detail reads it, and its comments page by page.
#include "DemoServerTestSupport.h"

#include <QJsonArray>

namespace {

// 2^32 + 2 = 4294967298, whose low 32 bits equal 2, so any truncation of the id to 32 bits would
// fetch event 2 instead.
constexpr qint64 kFarEvent = (qint64(1) << 32) + 2;

class DemoEventDetailTest : public DemoServerTest
{
protected:
    void SetUp() override
    {
        DemoServerTest::SetUp();
        m_member = QStringLiteral("session=")
            + signIn(QStringLiteral("demo@duv.local"), QStringLiteral("secret1"));
    }

    QString m_member;
};

// This guards 64-bit ids through routing and lookup: the detail must keep the full id and its own
// description.
TEST_F(DemoEventDetailTest, AnIdBeyond32BitsNamesItsOwnEvent)
{
    const DemoReply far = send("GET", QStringLiteral("events/%1.cn.json").arg(kFarEvent), m_member);
    ASSERT_EQ(far.status, 200);
    const QJsonObject event = json(far);
    EXPECT_EQ(event.value(u"id").toInteger(), kFarEvent);
    EXPECT_EQ(event.value(u"description").toString(), QStringLiteral("国贸楼顶露天电影，自带坐垫"));
    const QJsonObject low = json(send("GET", QStringLiteral("events/2.cn.json"), m_member));
    // Comparing against event 2 catches the truncation case, where both requests would return the
    // same text.
    EXPECT_NE(low.value(u"description"), event.value(u"description"));
}

TEST_F(DemoEventDetailTest, TheDetailListsEveryParticipant)
{
    // The first event drew a crowd of thirty.
    const QJsonObject event = json(send("GET", QStringLiteral("events/1.cn.json"), m_member));
    const QJsonObject follower = event.value(u"follower").toObject();
    // Both the count and the array length must be 30, so the participant list in the detail is
    // complete rather than paged.
    EXPECT_EQ(follower.value(u"@count").toInt(), 30);
    EXPECT_EQ(follower.value(u"user").toArray().size(), 30);
}

TEST_F(DemoEventDetailTest, CommentsComeNewestFirstPageByPage)
{
    // Three comments are posted with bodies numbered 0, 1 and 2, in that order.
    for (int i = 0; i < 3; ++i) {
        const QByteArray body = QStringLiteral(R"({"comment":{"body":"第%1条"}})").arg(i).toUtf8();
        ASSERT_EQ(send("POST", QStringLiteral("events/1/comments.cn.json"), m_member, body).status, 200);
    }
    const QJsonObject first = json(send("GET", QStringLiteral("events/1/comments.cn.json"),
        m_member + QStringLiteral("&pageNumber=1&pageSize=2")));
    // At least 3, not exactly 3, since the seeded event may already hold comments.
    const int total = first.value(u"@count").toInt();
    EXPECT_GE(total, 3);
    const QJsonArray page = first.value(u"comment").toArray();
    ASSERT_EQ(page.size(), 2);
    // Newest first with a page size of 2 means the first page holds the last two posted, number 2
    // then number 1.
    EXPECT_EQ(page.at(0).toObject().value(u"bodyV3_1").toString(), QStringLiteral("第2条"));
    EXPECT_EQ(page.at(1).toObject().value(u"bodyV3_1").toString(), QStringLiteral("第1条"));
}

TEST_F(DemoEventDetailTest, AnEventThatIsNotThereIsNotFound)
{
    // A missing id is a 404 both for the detail and for its comment list.
    EXPECT_EQ(send("GET", QStringLiteral("events/999999.cn.json"), m_member).status, 404);
    EXPECT_EQ(send("GET", QStringLiteral("events/999999/comments.cn.json"), m_member).status, 404);
    // A guest may look as well.
    const QString guestSession = QStringLiteral("anonymitySession=") + guest();
    EXPECT_EQ(send("GET", QStringLiteral("events/1.cn.json"), guestSession).status, 200);
}

} // namespace
