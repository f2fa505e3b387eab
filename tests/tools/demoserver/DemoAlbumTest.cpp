// A user's commented photos and feelings, and the seeded lists that fill several days.
#include "tools/demoserver/DemoAlbum.h"

#include "DemoServerTestSupport.h"

#include <QSet>

namespace {

// Fixture that signs in the demo account before each test and keeps its session as a ready query
// fragment, so every request below runs as that member.
class DemoAlbumTest : public DemoServerTest
{
protected:
    void SetUp() override
    {
        DemoServerTest::SetUp();
        // The fragment has no leading separator; commented() appends it after its own trailing
        // "&", so the two join into one query string.
        m_member = QStringLiteral("session=")
            + signIn(QStringLiteral("demo@duv.local"), QStringLiteral("secret1"));
    }

    // Fetches one page of a user's commented media. The filter becomes the pageFilter type
    // ("photo" or "emotion" here), pages count from 1 as the tests use them, and the page size
    // defaults to 25.
    DemoReply commented(qint64 user, const QString& filter, int page, int size = 25)
    {
        return send("GET", QStringLiteral("users/%1/comments.cn.json").arg(user),
            QStringLiteral("pageFilter=type==%1&pageNumber=%2&pageSize=%3&")
                    .arg(filter)
                    .arg(page)
                    .arg(size)
                + m_member);
    }

    QString m_member;
};

} // namespace

TEST_F(DemoAlbumTest, CommentedMediaComeWithTheirMediumOfTheAskedKindNewestFirst)
{
    struct Case
    {
        QString filter;
        int type;
    };
    for (const Case& c :
        { Case { QStringLiteral("photo"), 1 }, Case { QStringLiteral("emotion"), 0 } }) {
        SCOPED_TRACE(c.filter.toStdString());
        const DemoReply reply = commented(DemoAlbum::kDemoMember, c.filter, 1);
        ASSERT_EQ(reply.status, 200);
        const QJsonArray items = json(reply).value(u"commentMedium").toArray();
        ASSERT_GE(items.size(), 5);
        QSet<QString> days;
        // Starting at the largest qint64 lets the first item pass the newest-first check whatever
        // its time.
        qint64 previous = std::numeric_limits<qint64>::max();
        for (const QJsonValue& value : items) {
            const QJsonObject comment = value.toObject().value(u"comment").toObject();
            const QJsonObject medium = value.toObject().value(u"medium").toObject();
            EXPECT_EQ(comment.value(u"creator").toObject().value(u"id").toInteger(),
                DemoAlbum::kDemoMember);
            EXPECT_EQ(medium.value(u"mediumType").toInt(), c.type);
            const qint64 created = comment.value(u"createTime").toInteger();
            EXPECT_LE(created, previous);
            previous = created;
            // Distinct calendar dates are collected so the test can tell whether the seeded
            // comments spread over several days rather than one.
            days.insert(QDateTime::fromMSecsSinceEpoch(created).date().toString());
        }
        EXPECT_GE(days.size(), 3) << "several days";
    }
}

TEST_F(DemoAlbumTest, PagesOfCommentsNeitherRepeatNorSkip)
{
    // The first page's @count is the total across all pages; it is both the loop bound and the
    // expected number of distinct ids.
    const qint64 total = json(commented(DemoAlbum::kDemoMember, QStringLiteral("photo"), 1))
                             .value(u"@count")
                             .toInteger();
    QSet<qint64> seen;
    // With pages of 2, the total is more than enough pages. An empty page ends the loop early:
    // with 7 comments, pages 1 to 3 hold 2 each, page 4 holds 1, and page 5 is empty and breaks.
    for (int page = 1; page <= total; ++page) {
        const QJsonArray items
            = json(commented(DemoAlbum::kDemoMember, QStringLiteral("photo"), page, 2))
                  .value(u"commentMedium")
                  .toArray();
        if (items.isEmpty())
            break;
        for (const QJsonValue& value : items) {
            const qint64 id = value[u"comment"][u"id"].toInteger();
            EXPECT_FALSE(seen.contains(id)) << id;
            seen.insert(id);
        }
    }
    // The check inside the loop catches repeats, and this equality catches skipped items.
    EXPECT_EQ(seen.size(), total);
}

TEST_F(DemoAlbumTest, AnUnknownKindOrUserIsRefused)
{
    // "event" is expected to be refused as a kind, and 999999 is expected to match no user.
    EXPECT_EQ(commented(DemoAlbum::kDemoMember, QStringLiteral("event"), 1).status, 400);
    EXPECT_EQ(commented(999999, QStringLiteral("photo"), 1).status, 404);
}

TEST_F(DemoAlbumTest, OneMemberHasMoreFeelingsThanAPage)
{
    const DemoReply reply
        = send("GET", QStringLiteral("users/%1/emotions.cn.json").arg(DemoAlbum::kManyFeelingsUser),
            QStringLiteral("pageFilter=type==create&pageNumber=1&pageSize=25&") + m_member);
    ASSERT_EQ(reply.status, 200);
    // @count covers all of the user's feelings, while the array holds only the asked page of 25.
    EXPECT_GT(json(reply).value(u"@count").toInteger(), 25);
    EXPECT_EQ(json(reply).value(u"medium").toArray().size(), 25);
}
