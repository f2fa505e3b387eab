// A profile as the profile screen reads it: every field its rows show.
#include "DemoServerTestSupport.h"

#include <QJsonArray>

namespace {

// The profile every test reads. The same id signs in through session() as user1040 with demo1040.
constexpr qint64 kShown = 1040;

class DemoProfileTest : public DemoServerTest
{
protected:
    QString session(qint64 id)
    {
        return QStringLiteral("session=")
            + signIn(QStringLiteral("user%1@duv.local").arg(id), QStringLiteral("demo%1").arg(id));
    }

    // Reads kShown with whatever cookie is given, a member's or a guest's, and checks the 200
    // itself so callers only look at fields.
    QJsonObject profile(const QString& session)
    {
        const DemoReply reply
            = send("GET", QStringLiteral("users/%1.cn.json").arg(kShown), session);
        EXPECT_EQ(reply.status, 200);
        return json(reply);
    }
};

} // namespace

TEST_F(DemoProfileTest, AProfileCarriesEveryFieldItsRowsShow)
{
    // Read with a guest session, so every listed field must be present even without a signed-in
    // member.
    const QJsonObject user = profile(QStringLiteral("anonymitySession=") + guest());
    EXPECT_EQ(user.value(u"id").toInteger(), kShown);
    for (const char* key : { "nickname", "gender", "location", "settings", "isPrimaryAuthenticate",
             "isAdvanceAuthenticate", "loginTime", "friendsSize", "createPhotosSize",
             "createEmotionsSize", "createEventsSize" })
        EXPECT_TRUE(user.contains(QLatin1String(key))) << key;
    EXPECT_TRUE(user.value(u"settings").toObject().contains(u"footprint"));
    EXPECT_TRUE(user.value(u"location").toObject().contains(u"coordinate"));
}

TEST_F(DemoProfileTest, SixFacesOfFriendsAndVisitorsAtMost)
{
    const QString shown = session(kShown);
    // Users 1030 to 1037 and kShown befriend each other both ways, and each one visits the
    // profile. That makes eight friends and visitors, more than the six faces the lists keep.
    for (qint64 id = 1030; id < 1038; ++id) {
        const QString other = session(id);
        send("POST", QStringLiteral("users/%1/friends/%2.cn.json").arg(id).arg(kShown), other);
        send("POST", QStringLiteral("users/%1/friends/%2.cn.json").arg(kShown).arg(id), shown);
        EXPECT_EQ(send("GET", QStringLiteral("users/%1.cn.json").arg(kShown), other).status, 200);
    }
    const QJsonObject user = profile(shown);
    EXPECT_GE(user.value(u"friendsSize").toInt(), 8);
    // Both face lists stop at six even though friendsSize counts at least eight.
    EXPECT_EQ(user.value(u"userFriendsUrl").toArray().size(), 6);
    EXPECT_EQ(user.value(u"userVisitersUrl").toArray().size(), 6);
    const QJsonArray visitors = user.value(u"visiters").toObject().value(u"visiter").toArray();
    ASSERT_EQ(visitors.size(), 6);
}
