/*
 * Tests the real-information and authentication endpoints as user1004. Real information stores a
 * work type sent as an index into DemoJobTypes::all() as that entry's name. Later saves keep
 * fields sent earlier, and the next sign-in's session carries the stored values. Verifying without
 * first asking for a code is refused, as is claiming a phone or address another member has proven.
 */
#include "DemoServerTestSupport.h"
#include "tools/demoserver/DemoJobTypes.h"

#include <QTemporaryDir>

namespace {

class DemoAuthentTest : public DemoServerTest
{
protected:
    void SetUp() override
    {
        DemoServerTest::SetUp();
        m_query = QStringLiteral("session=")
            + signIn(QStringLiteral("user1004@duv.local"), QStringLiteral("demo1004"));
        // A session token came back only if the query is longer than the 8-character "session="
        // prefix.
        ASSERT_GT(m_query.size(), 8);
    }

    // PUTs the body with the member's session.
    DemoReply saveRealInformation(const QByteArray& body)
    {
        return send("PUT", QStringLiteral("accounts/realInformation"), m_query, body);
    }

    QJsonObject storedRealInformation()
    {
        const DemoReply reply = send("GET", QStringLiteral("accounts/realInformation"), m_query);
        EXPECT_EQ(reply.status, 200);
        // Returns only the credential object, so a field never stored is simply absent from it.
        return json(reply).value(u"credential").toObject();
    }

    QString m_query;
};

TEST_F(DemoAuthentTest, WorkTypesAreTheAppsOwnList)
{
    const QStringList types = DemoJobTypes::all();
    ASSERT_GE(types.size(), 10);
    EXPECT_EQ(types.first(), QStringLiteral("学生"));
    EXPECT_FALSE(types.contains(QString()));

    // An empty directory holds nothing to read, so the list is expected to come back empty.
    QTemporaryDir empty;
    EXPECT_TRUE(DemoJobTypes::read(empty.path()).isEmpty());
}

TEST_F(DemoAuthentTest, RealInformationKeepsTheWorkTypesNameAndTheSessionCarriesIt)
{
    // realWork is sent as index 5, and the stored value is expected to be the name at index 5 of
    // all().
    ASSERT_EQ(saveRealInformation(
                  R"({"credential":{"realHomeAddress":"杭州","realWork":5,"realName":"王小明"}})")
                  .status,
        200);
    QJsonObject stored = storedRealInformation();
    EXPECT_EQ(stored.value(u"realHomeAddress").toString(), QStringLiteral("杭州"));
    EXPECT_EQ(stored.value(u"realWork").toString(), DemoJobTypes::all().at(5));
    EXPECT_EQ(stored.value(u"realName").toString(), QStringLiteral("王小明"));

    // The first row is a work type like any other.
    ASSERT_EQ(saveRealInformation(R"({"credential":{"realWork":0}})").status, 200);
    stored = storedRealInformation();
    EXPECT_EQ(stored.value(u"realWork").toString(), QStringLiteral("学生"));
    // Saving only realWork keeps the address from the earlier save, so saves merge rather than
    // replace.
    EXPECT_EQ(stored.value(u"realHomeAddress").toString(), QStringLiteral("杭州"));

    // A fresh sign-in must show the stored values inside the session object.
    const DemoReply session
        = send("POST", QStringLiteral("sessions.cn.json"), QStringLiteral("fields=session,client"),
            signInBody(QStringLiteral("user1004@duv.local"), QStringLiteral("demo1004")));
    const QJsonObject part = json(session).value(u"session").toObject();
    EXPECT_EQ(part.value(u"realWork").toString(), QStringLiteral("学生"));
    EXPECT_EQ(part.value(u"realName").toString(), QStringLiteral("王小明"));
}

TEST_F(DemoAuthentTest, RealInformationRefusesAWorkTypeOutsideTheList)
{
    // A negative index, an index past the list and a name sent as a string are each refused with
    // 400. The check after the loop confirms none was stored.
    for (const QByteArray& body : { QByteArray(R"({"credential":{"realWork":-1}})"),
             QByteArray(R"({"credential":{"realWork":9999}})"),
             QByteArray(R"({"credential":{"realWork":"教师"}})") }) {
        EXPECT_EQ(saveRealInformation(body).status, 400) << body.constData();
    }
    EXPECT_FALSE(storedRealInformation().contains(u"realWork"));
    // Only a member reads their own.
    EXPECT_NE(send("GET", QStringLiteral("accounts/realInformation")).status, 200);
}

TEST_F(DemoAuthentTest, VerifyingWithoutACodeRequestIsRefused)
{
    // No code was requested first, so the code is refused with 412 and the profile stays at
    // isAdvanceAuthenticate 0.
    EXPECT_EQ(send("PUT", QStringLiteral("accounts/authentication.cn.json"), m_query,
                  R"({"credential":{"phoneAuthCode":"123456"}})")
                  .status,
        412);
    const DemoReply profile = send("GET", QStringLiteral("users/1004.cn.json"), m_query);
    EXPECT_EQ(json(profile).value(u"isAdvanceAuthenticate").toInt(), 0);
}

TEST_F(DemoAuthentTest, AnotherMembersProvenPhoneOrAddressIsRefused)
{
    // The demo member proved 13800000001 and demo@duv.local.
    EXPECT_EQ(send("POST", QStringLiteral("accounts/authentication.cn.json"), m_query,
                  R"({"credential":{"phone":"13800000001"}})")
                  .status,
        400);
    EXPECT_EQ(send("POST", QStringLiteral("accounts/authentication.cn.json"), m_query,
                  R"({"credential":{"email":"demo@duv.local"}})")
                  .status,
        400);
    // A malformed address gets 412 while a taken one gets 400, so a bad format is told apart from
    // an address already proven.
    EXPECT_EQ(send("POST", QStringLiteral("accounts/authentication.cn.json"), m_query,
                  R"({"credential":{"email":"not an address"}})")
                  .status,
        412);
}

} // namespace
