// Wall posts ("doodles") as the profile reads them and the wall-post composer writes
// them, and reports on users.
#include "DemoServerTestSupport.h"
#include "tools/demoserver/DemoStore.h"

#include <QJsonArray>
#include <QSqlQuery>

namespace {

class DemoWallTest : public DemoServerTest
{
protected:
    void SetUp() override
    {
        DemoServerTest::SetUp();
        // Every test acts as demo2, whom the checks below expect as member 1002.
        m_member = QStringLiteral("session=")
            + signIn(QStringLiteral("demo2@duv.local"), QStringLiteral("secret2"));
    }

    QJsonObject wall(qint64 owner, const QString& session, int page = 1, int size = 25)
    {
        // The session is appended after the paging query's trailing '&'; any status but 200 is
        // recorded as a failure.
        const DemoReply reply = send("GET", QStringLiteral("users/%1/doodles.cn.json").arg(owner),
            QStringLiteral("pageNumber=%1&pageSize=%2&").arg(page).arg(size) + session);
        EXPECT_EQ(reply.status, 200);
        return json(reply);
    }

    // A page with one post gives it as an object and several as an array; both come back here as
    // an array.
    static QJsonArray posts(const QJsonObject& page)
    {
        const QJsonValue medium = page.value(u"medium");
        return medium.isArray() ? medium.toArray() : QJsonArray { medium };
    }

    // Wraps a medium in the body the wall-post composer sends.
    static QByteArray doodle(const QJsonObject& medium)
    {
        return QJsonDocument(QJsonObject { { QStringLiteral("medium"), medium } }).toJson();
    }

    QString m_member;
};

TEST_F(DemoWallTest, SeededWallsShowTheirPostsNewestFirstWithWhatTheRowsShow)
{
    // Member 1001's seeded wall, read by 1002.
    const QJsonObject page = wall(1001, m_member);
    EXPECT_EQ(page.value(u"@count").toInt(), 5);
    const QJsonArray items = posts(page);
    ASSERT_EQ(items.size(), 5);
    // Starts at the largest qint64 so posts must come newest first.
    qint64 previous = std::numeric_limits<qint64>::max();
    bool ownPost = false;
    for (const QJsonValue& value : items) {
        const QJsonObject post = value.toObject();
        // Every post on this wall carries mediumType 2, the type the refusal test counts in the
        // media table.
        EXPECT_EQ(post.value(u"mediumType").toInt(), 2);
        EXPECT_EQ(post.value(u"owner").toObject().value(u"id").toInt(), 1001);
        const QJsonObject creator = post.value(u"creator").toObject();
        EXPECT_GT(creator.value(u"id").toInt(), 1000);
        EXPECT_FALSE(creator.value(u"nickname").toString().isEmpty());
        EXPECT_FALSE(post.value(u"description").toString().isEmpty());
        EXPECT_FALSE(post.value(u"location").toObject().value(u"city").toString().isEmpty());
        EXPECT_TRUE(post.contains(u"fromClient"));
        EXPECT_TRUE(post.contains(u"commentsSize"));
        const qint64 created = post.value(u"createTime").toInteger();
        EXPECT_LE(created, previous);
        previous = created;
        // The post 1001 wrote on the own wall must be found, and carries fromClient 7.
        if (creator.value(u"id").toInt() == 1001) {
            ownPost = true;
            EXPECT_EQ(post.value(u"fromClient").toInt(), 7);
        }
    }
    EXPECT_TRUE(ownPost) << "the member wrote on the own wall too";
    // The newest seeded post is 1002's, with two comments and fromClient 4.
    const QJsonObject newest = items.first().toObject();
    EXPECT_EQ(newest.value(u"creator").toObject().value(u"id").toInt(), 1002);
    EXPECT_EQ(newest.value(u"commentsSize").toInt(), 2);
    EXPECT_EQ(newest.value(u"fromClient").toInt(), 4);

    // Pages of two: the total stays, the last page holds the one left as an object.
    const QJsonObject last = wall(1001, m_member, 3, 2);
    EXPECT_EQ(last.value(u"@count").toInt(), 5);
    EXPECT_TRUE(last.value(u"medium").isObject());

    // 1040's wall holds two seeded posts and 1003's none, so @count is also checked at zero.
    EXPECT_EQ(wall(1040, m_member).value(u"@count").toInt(), 2);
    EXPECT_EQ(wall(1003, m_member).value(u"@count").toInt(), 0);
    // A guest reads walls too.
    EXPECT_EQ(
        wall(1001, QStringLiteral("anonymitySession=") + guest()).value(u"@count").toInt(), 5);
}

TEST_F(DemoWallTest, APostLandsOnTheWallWithItsWriterAndPlace)
{
    // A full location with city, street and coordinates, which the post keeps.
    const QJsonObject location { { QStringLiteral("city"), QStringLiteral("北京市") },
        { QStringLiteral("street"), QStringLiteral("三里屯路") },
        { QStringLiteral("coordinate"),
            QJsonObject { { QStringLiteral("latitude"), 39.93 },
                { QStringLiteral("longitude"), 116.45 } } } };
    // The description has spaces at both ends and markup: the spaces are trimmed and the markup is
    // kept as written.
    const DemoReply made = send("POST", QStringLiteral("users/1040/doodles.cn.json"), m_member,
        doodle({ { QStringLiteral("description"), QStringLiteral("  到此一游 <b>&</b>  ") },
            { QStringLiteral("location"), location } }));
    ASSERT_EQ(made.status, 200);
    EXPECT_EQ(json(made).value(u"description").toString(), QStringLiteral("到此一游 <b>&</b>"));

    const QJsonObject page = wall(1040, m_member);
    // The two seeded posts plus this one.
    EXPECT_EQ(page.value(u"@count").toInt(), 3);
    // The newest post is the one just made, written by 1002 on 1040's wall.
    const QJsonObject post = posts(page).first().toObject();
    EXPECT_EQ(post.value(u"id"), json(made).value(u"id"));
    EXPECT_EQ(post.value(u"creator").toObject().value(u"id").toInt(), 1002);
    EXPECT_EQ(post.value(u"owner").toObject().value(u"id").toInt(), 1040);
    EXPECT_EQ(post.value(u"description").toString(), QStringLiteral("到此一游 <b>&</b>"));
    EXPECT_EQ(
        post.value(u"location").toObject().value(u"city").toString(), QStringLiteral("北京市"));
    // A post made through this route starts with no comments and reports fromClient 4.
    EXPECT_EQ(post.value(u"commentsSize").toInt(), 0);
    EXPECT_EQ(post.value(u"fromClient").toInt(), 4);
}

TEST_F(DemoWallTest, RefusesPostsThatCannotStand)
{
    struct Case
    {
        const char* what;
        QString path;
        QString session;
        QJsonObject medium;
        int status;
    };
    // A valid text the cases reuse; farAway adds latitude 91, outside −90 to 90.
    const QJsonObject text { { QStringLiteral("description"), QStringLiteral("你好") } };
    QJsonObject farAway = text;
    farAway.insert(QStringLiteral("location"),
        QJsonObject { { QStringLiteral("coordinate"),
            QJsonObject {
                { QStringLiteral("latitude"), 91 }, { QStringLiteral("longitude"), 0 } } } });
    // Each case breaks one thing: text that is only spaces, 501 characters, latitude 91, owner
    // 99999 that does not exist, and a guest, who reads walls but may not post.
    const Case cases[] = {
        { "no text", QStringLiteral("users/1040/doodles.cn.json"), m_member,
            { { QStringLiteral("description"), QStringLiteral(" \n ") } }, 400 },
        { "overlong text", QStringLiteral("users/1040/doodles.cn.json"), m_member,
            { { QStringLiteral("description"), QString(501, u'字') } }, 400 },
        { "coordinates out of range", QStringLiteral("users/1040/doodles.cn.json"), m_member,
            farAway, 400 },
        { "no such wall", QStringLiteral("users/99999/doodles.cn.json"), m_member, text, 404 },
        { "a guest", QStringLiteral("users/1040/doodles.cn.json"),
            QStringLiteral("anonymitySession=") + guest(), text, 403 },
    };
    // Counts rows of type 2 before and after the cases, so no refused post may leave a row behind.
    const qint64 before
        = m_api->store().count(QStringLiteral("SELECT COUNT(*) FROM media WHERE type = 2"));
    for (const Case& c : cases)
        EXPECT_EQ(send("POST", c.path, c.session, doodle(c.medium)).status, c.status) << c.what;
    EXPECT_EQ(
        m_api->store().count(QStringLiteral("SELECT COUNT(*) FROM media WHERE type = 2")), before);
}

TEST_F(DemoWallTest, AReportOnAUserIsKeptWithItsReporter)
{
    // Sends the same review body, a description, to the given path.
    const auto report = [&](const QString& path, const QString& session) {
        return send("POST", path, session,
            QJsonDocument(QJsonObject { { QStringLiteral("review"),
                              QJsonObject { { QStringLiteral("description"),
                                  QStringLiteral("我要举报此用户！") } } } })
                .toJson());
    };
    ASSERT_EQ(report(QStringLiteral("users/1040/reviews.cn.json"), m_member).status, 200);
    // Ordered by rowid, newest first, so the first row is the report just made.
    QSqlQuery row = m_api->store().run(QStringLiteral(
        "SELECT kind, target_id, reporter_id, description FROM reviews ORDER BY rowid DESC"));
    ASSERT_TRUE(row.next());
    EXPECT_EQ(row.value(0).toString(), QStringLiteral("user"));
    EXPECT_EQ(row.value(1).toLongLong(), 1040);
    // The reporter is the signed-in member, 1002.
    EXPECT_EQ(row.value(2).toLongLong(), 1002);
    EXPECT_EQ(row.value(3).toString(), QStringLiteral("我要举报此用户！"));

    // An unknown user gives 404 and a guest 403.
    EXPECT_EQ(report(QStringLiteral("users/99999/reviews.cn.json"), m_member).status, 404);
    EXPECT_EQ(report(QStringLiteral("users/1040/reviews.cn.json"),
                  QStringLiteral("anonymitySession=") + guest())
                  .status,
        403);
}

} // namespace
