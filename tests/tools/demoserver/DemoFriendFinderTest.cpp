// Finding friends on the demo server: recommendations, nickname search, the address
// book, the MSN directory and e-mail invitations.
#include "DemoServerTestSupport.h"
#include "tools/demoserver/DemoMsnDirectory.h"

#include <QJsonArray>
#include <QUrl>

namespace {

// Fixture that signs the member in once; post and msnLogin put that session first in every query.
class DemoFriendFinderTest : public DemoServerTest
{
protected:
    void SetUp() override
    {
        DemoServerTest::SetUp();
        m_session = QStringLiteral("session=")
            + signIn(QStringLiteral("demo@duv.local"), QStringLiteral("secret1"));
    }

    // The extra query items follow an '&' only when given, so a bare session query gets no
    // trailing '&'.
    DemoReply post(const QString& path, const QJsonObject& body, const QString& query = {})
    {
        return send("POST", path, m_session + (query.isEmpty() ? QString() : u'&' + query),
            QJsonDocument(body).toJson());
    }

    // A key holding a single object is wrapped in a one-element array, so callers loop over one or
    // many entries alike.
    static QJsonArray items(const DemoReply& reply, const char* key)
    {
        const QJsonValue value = json(reply).value(QLatin1String(key));
        return value.isArray() ? value.toArray() : QJsonArray { value };
    }

    // The credentials travel only in the percent-encoded pageFilter of a GET, next to
    // thirdpart=msn and authType=direct.
    DemoReply msnLoginWithFilter(const QString& filter)
    {
        return send("GET", QStringLiteral("systems/thirdpartUsers.cn.json"),
            m_session + QStringLiteral("&thirdpart=msn&authType=direct&pageFilter=")
                + QString::fromLatin1(QUrl::toPercentEncoding(filter)));
    }

    // The password goes in as Base64 of its UTF-8 bytes, in a "username==...;password==..."
    // filter.
    DemoReply msnLogin(const QString& user, const QString& password)
    {
        return msnLoginWithFilter(QStringLiteral("username==") + user
            + QStringLiteral(";password==") + QString::fromLatin1(password.toUtf8().toBase64()));
    }

    QString m_session;
};

} // namespace

// Recommendations must leave out the member 1001, the friends 1002 to 1012, 1025 and 1020; the
// same request without a session gives 400.
TEST_F(DemoFriendFinderTest, RecommendationsAreStrangersOnly)
{
    const DemoReply reply
        = send("GET", QStringLiteral("systems/recommendUsers.cn.json"), m_session);
    ASSERT_EQ(reply.status, 200);
    const QJsonArray users = items(reply, "user");
    EXPECT_FALSE(users.isEmpty());
    for (const QJsonValue& user : users) {
        const qint64 id = user.toObject().value(u"id").toInteger();
        EXPECT_NE(id, 1001);
        EXPECT_FALSE(id >= 1002 && id <= 1012) << id << " is a friend";
        EXPECT_NE(id, 1025) << "asked already";
        EXPECT_NE(id, 1020) << "asks the member";
    }
    EXPECT_EQ(send("GET", QStringLiteral("systems/recommendUsers.cn.json"), {}).status, 400);
}

TEST_F(DemoFriendFinderTest, ASearchFilterWithAnotherClauseIsRefused)
{
    const QString query = m_session + QStringLiteral("&pageFilter=")
        + QString::fromLatin1(QUrl::toPercentEncoding(QStringLiteral("nickname==a;gender==0")));
    EXPECT_EQ(send("GET", QStringLiteral("users.cn.json"), query).status, 400);
}

// Matches come back in the order sent: the formatted phone "+86 138-0000-0002" finds 1002, the
// upper-case address finds 1040, and an unmatched contact returns exactly as sent.
TEST_F(DemoFriendFinderTest, ContactsAreMatchedByAddressOrNumberAndTheRestComeBack)
{
    const QJsonArray contacts {
        QJsonObject { { "name", "王 芳" }, { "phones", QJsonArray { "+86 138-0000-0002" } } },
        QJsonObject { { "name", "张 伟" }, { "emails", QJsonArray { "USER1040@duv.local" } } },
        QJsonObject { { "name", "杨 帆" }, { "phones", QJsonArray { "13612345678" } } },
        QJsonObject { { "name", "自己" }, { "emails", QJsonArray { "demo@duv.local" } } },
    };
    const DemoReply reply
        = post(QStringLiteral("systems/contacts.cn.json"), { { "contacts", contacts } });
    ASSERT_EQ(reply.status, 200);
    const QJsonArray found = items(reply, "contact");
    ASSERT_EQ(found.size(), 4);
    EXPECT_EQ(found.at(0).toObject().value(u"user").toObject().value(u"id").toInteger(), 1002);
    EXPECT_EQ(found.at(1).toObject().value(u"user").toObject().value(u"id").toInteger(), 1040);
    EXPECT_EQ(found.at(2).toObject(),
        (QJsonObject { { "name", "杨 帆" }, { "phones", QJsonArray { "13612345678" } } }));
    // The member's own address in the book is not matched to the member.
    EXPECT_FALSE(found.at(3).toObject().contains(u"user"))
        << "the member is no match of the own book";

    // Contacts that are not an array, or a name that is not a string, are refused.
    EXPECT_EQ(
        post(QStringLiteral("systems/contacts.cn.json"), { { "contacts", "x" } }).status, 400);
    EXPECT_EQ(post(QStringLiteral("systems/contacts.cn.json"),
                  { { "contacts", QJsonArray { QJsonObject { { "name", 5 } } } } })
                  .status,
        400);
}

// A wrong password or an unknown account gives 401; the right pair lists at least four entries,
// with the account's own address first and exactly three that carry a user id.
TEST_F(DemoFriendFinderTest, TheMsnDirectoryAnswersOnlyTheRightPassword)
{
    EXPECT_EQ(msnLogin(DemoMsnDirectory::kTestAccount, QStringLiteral("wrong")).status, 401);
    EXPECT_EQ(
        msnLogin(QStringLiteral("nobody@hotmail.com"), DemoMsnDirectory::kTestPassword).status,
        401);
    const DemoReply reply
        = msnLogin(DemoMsnDirectory::kTestAccount, DemoMsnDirectory::kTestPassword);
    ASSERT_EQ(reply.status, 200);
    const QJsonArray entries = items(reply, "user");
    ASSERT_GE(entries.size(), 4);
    EXPECT_EQ(
        entries.first().toObject().value(u"email").toString(), DemoMsnDirectory::kTestAccount);
    int users = 0;
    for (const QJsonValue& entry : entries)
        users += entry.toObject().contains(u"id") ? 1 : 0;
    EXPECT_EQ(users, 3);
}

TEST_F(DemoFriendFinderTest, TheMsnSignInIsAGetWhosePageFilterHoldsTheCredentials)
{
    const QString password
        = QString::fromLatin1(DemoMsnDirectory::kTestPassword.toUtf8().toBase64());
    const struct
    {
        const char* name;
        QString filter;
        int status;
    } cases[] = {
        { "the filter as sent",
            QStringLiteral("username==%1;password==%2")
                .arg(DemoMsnDirectory::kTestAccount, password),
            200 },
        { "no name", QStringLiteral("password==") + password, 400 },
        { "no password", QStringLiteral("username==") + DemoMsnDirectory::kTestAccount, 400 },
        { "a password that is not Base64",
            QStringLiteral("username==%1;password==msnpass1!").arg(DemoMsnDirectory::kTestAccount),
            400 },
        { "nothing", QString(), 400 },
    };
    // Only a filter with both a name and a Base64 password signs in; a missing part, a non-Base64
    // password or an empty filter gives 400.
    for (const auto& c : cases)
        EXPECT_EQ(msnLoginWithFilter(c.filter).status, c.status) << c.name;
    // The credentials in a body are not a sign-in.
    EXPECT_NE(post(QStringLiteral("systems/thirdpartUsers.cn.json"),
                  { { "username", DemoMsnDirectory::kTestAccount }, { "password", password } },
                  QStringLiteral("thirdpart=msn&authType=direct"))
                  .status,
        200);
}

// The same two addresses are posted twice, yet the list of sent invitations counts 2, once per
// address.
TEST_F(DemoFriendFinderTest, EachAddressIsInvitedOnce)
{
    const QJsonObject invite {
        { "thirdpartusers",
            QJsonArray { QJsonObject { { "name", "林静" }, { "email", "lin.jing@live.cn" } },
                QJsonObject { { "name", "Mark" }, { "email", "mark.zhou@hotmail.com" } } } },
        { "senderemail", DemoMsnDirectory::kTestAccount }, { "sendername", "演示" },
        { "thirdpart", "msn" }
    };
    ASSERT_EQ(post(QStringLiteral("systems/thirdpartUsers/email.cn.json"), invite).status, 200);
    ASSERT_EQ(post(QStringLiteral("systems/thirdpartUsers/email.cn.json"), invite).status, 200);
    const DemoReply sent
        = send("GET", QStringLiteral("systems/thirdpartUsers/email.cn.json"), m_session);
    EXPECT_EQ(json(sent).value(u"@count").toInt(), 2);

    // bad copies the invitation and replaces only the address list, so the bad address alone is
    // why it is refused.
    QJsonObject bad = invite;
    bad.insert("thirdpartusers",
        QJsonArray { QJsonObject { { "name", "x" }, { "email", "not an address" } } });
    EXPECT_EQ(post(QStringLiteral("systems/thirdpartUsers/email.cn.json"), bad).status, 400);
}
