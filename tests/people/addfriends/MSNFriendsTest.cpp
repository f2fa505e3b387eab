/*
 * Tests MSN sign-in and the MSN friend list against the fake server. The fixture records each
 * sign-in GET and answers it with loginReply, and records each invitation POST and answers it with
 * inviteReply; tests swap either before acting. login types both fields and taps the sign-in
 * button. On success the list screen is pushed, and listScreen finds it on top of the stack. The
 * default reply holds the account's own entry, two users and two address-only contacts. In these
 * tests the account's own entry never appears as a row.
 */
#include "people/addfriends/MSNFriendsListViewController.h"
#include "people/addfriends/MSNViewController.h"
#include "people/addfriends/NonVVKFriendListCell.h"
#include "people/addfriends/VVKFriendsListCell.h"
#include "platform/kit/Button.h"
#include "platform/kit/Label.h"
#include "tests/people/addfriends/AddFriendsTestSupport.h"

#include <QLineEdit>
#include <QUrl>

using namespace addfriendstest;

namespace {

// Builds a contact with no id, so it lands among the contacts to invite, not among the users.
QJsonObject contactJson(const QString& name, const QString& email)
{
    return QJsonObject { { "name", name }, { "email", email } };
}

class MSNFriendsTest : public AddFriendsScreenTest
{
protected:
    void SetUp() override
    {
        AddFriendsScreenTest::SetUp();
        server.route("GET", QStringLiteral("systems/thirdpartUsers.cn.json"),
            [this](const FakeServerRequest& request) {
                logins << request;
                return loginReply;
            });
        server.route("POST", QStringLiteral("systems/thirdpartUsers/email.cn.json"),
            [this](const FakeServerRequest& request) {
                invitations << request;
                return inviteReply;
            });
    }

    MSNViewController* openLogin()
    {
        auto* screen = new MSNViewController();
        show(screen);
        return screen;
    }

    void login(MSNViewController* screen, const QString& user, const QString& password)
    {
        screen->usernameField()->setText(user);
        screen->passwordField()->setText(password);
        ASSERT_TRUE(tapOn(QStringLiteral("登录")));
    }

    MSNFriendsListViewController* listScreen() const
    {
        return qobject_cast<MSNFriendsListViewController*>(stack->topScreen());
    }

    QList<FakeServerRequest> logins;
    QList<FakeServerRequest> invitations;
    // Entries 1040 and 1002 carry ids and are users. The others are contacts, the first being the
    // signed-in account itself.
    FakeServerReply loginReply = listReply(QStringLiteral("user"),
        { contactJson(QStringLiteral("我的MSN"), QStringLiteral("me@hotmail.com")),
            userJson(1040, QStringLiteral("陌生甲")), userJson(1002, QStringLiteral("老友")),
            contactJson(QStringLiteral("林静"), QStringLiteral("lin@live.cn")),
            contactJson(QStringLiteral("陈晓东"), QStringLiteral("chen@hotmail.com")) });
    FakeServerReply inviteReply = FakeServerReply::json("{}");
};

} // namespace

TEST_F(MSNFriendsTest, TheSignInIsAGetWithTheNameAndTheBase64PasswordInItsPageFilter)
{
    auto* screen = openLogin();
    EXPECT_EQ(screen->title(), QStringLiteral("邀请MSN好友"));
    EXPECT_TRUE(driver->isShowing(MSNViewController::kFooter));
    // Both inputs carry leading and trailing blanks, and the password holds characters that have
    // special meaning in a query.
    login(screen, QStringLiteral("  me@hotmail.com \n"), QStringLiteral(" p&ss;word==+/ "));
    ASSERT_TRUE(QTest::qWaitFor([&] { return logins.size() == 1; }, 5000));
    const FakeServerRequest& request = logins.first();
    EXPECT_EQ(request.method, QByteArray("GET"));
    EXPECT_TRUE(request.body.isEmpty());
    EXPECT_EQ(request.queryValue(QStringLiteral("thirdpart")), QStringLiteral("msn"));
    EXPECT_EQ(request.queryValue(QStringLiteral("authType")), QStringLiteral("direct"));
    EXPECT_EQ(request.queryValue(QStringLiteral("fields")),
        QStringLiteral("id,url,nickname,email,gender,location"));
    const QString base64 = QString::fromLatin1(QByteArray("p&ss;word==+/").toBase64());
    EXPECT_EQ(request.queryValue(QStringLiteral("pageFilter")),
        QStringLiteral("username==me@hotmail.com;password==") + base64)
        << "both without their leading and trailing blanks";
    // Percent-encoded like every query value; the password never in clear.
    EXPECT_TRUE(request.rawQuery.contains(
        "pageFilter=username%3D%3Dme%40hotmail.com%3Bpassword%3D%3D"
        + QUrl::toPercentEncoding(base64)));
    // The plain password never appears in the raw query.
    EXPECT_FALSE(request.rawQuery.contains("p&ss"));
    // The password field is emptied once the request is made.
    EXPECT_TRUE(screen->passwordField()->text().isEmpty()) << "no copy left in the form";

    ASSERT_TRUE(QTest::qWaitFor([&] { return listScreen() != nullptr; }, 5000));
    // A successful sign-in stores the MSN account and takes the nickname from the account's own
    // entry in the reply.
    EXPECT_EQ(AppAccount::account().msnAccount(), QStringLiteral("me@hotmail.com"));
    EXPECT_EQ(AppAccount::account().msnNickname(), QStringLiteral("我的MSN"));
}

TEST_F(MSNFriendsTest, MissingFieldsAndRefusalsAreToldApart)
{
    struct Case
    {
        const char* name;
        FakeServerReply reply;
        const char* alert;
    };
    auto* screen = openLogin();
    // A password of blanks and a newline counts as missing, so the alert shows and no request is
    // sent.
    login(screen, QStringLiteral("me"), QStringLiteral(" \n "));
    EXPECT_TRUE(waitForAlert(QStringLiteral("注意!|请输入用户名和密码!")));
    // Clears the alert so the next waitForAlert can only match a new one.
    QXAlertViewManager::sharedAlertViewManager()->cleanupAllViews();
    EXPECT_TRUE(logins.isEmpty());

    // A 401 with code 2009 means the account was rejected, while a 503 and a dropped connection
    // share the network message.
    const Case cases[] = {
        { "refused", errorReply(401, 2009), "MSN账户不正确|请检查后重新登录!" },
        { "server down", FakeServerReply::json("{}", 503), "注意|服务器或网络异常,请稍侯重试" },
        { "dropped", droppedReply(), "注意|服务器或网络异常,请稍侯重试" },
    };
    for (const Case& c : cases) {
        loginReply = c.reply;
        login(screen, QStringLiteral("me"), QStringLiteral("pw"));
        EXPECT_TRUE(waitForAlert(QString::fromUtf8(c.alert)))
            << c.name << ": " << qPrintable(topAlert());
        QXAlertViewManager::sharedAlertViewManager()->cleanupAllViews();
        // Each failure leaves the sign-in screen on top.
        EXPECT_EQ(stack->topScreen(), screen) << c.name;
    }
}

TEST_F(MSNFriendsTest, OnlyStrangersAreListedAndEachInvitationGoesOnce)
{
    // 1002 is a friend and so is left off; the stranger 1040 stays in the user section.
    AppAccount::account().setFriendsId({ 1002 });
    login(openLogin(), QStringLiteral("me"), QStringLiteral("pw"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return listScreen() != nullptr; }, 5000));
    MSNFriendsListViewController* list = listScreen();
    waitIdle(list);
    EXPECT_EQ(listed(list),
        (QStringList { QStringLiteral("[已经在玩duv的好友]"), QStringLiteral("陌生甲"),
            QStringLiteral("[还未加入duv的好友]"), QStringLiteral("林静"),
            QStringLiteral("陈晓东") }));
    EXPECT_TRUE(driver->isShowing(QStringLiteral("全部邀请")));

    ASSERT_TRUE(tapOn(QStringLiteral("邀请:林静")));
    EXPECT_EQ(topAlert(), QStringLiteral("loading|正在发送邀请..."));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !listed(list).contains(u"林静"); }, 5000));
    ASSERT_EQ(invitations.size(), 1);
    // A single invitation sends one contact, with the sender's address and name taken from the
    // stored MSN account.
    EXPECT_EQ(invitations.first().jsonBody(),
        (QJsonObject {
            { "thirdpartusers",
                QJsonArray { contactJson(QStringLiteral("林静"), QStringLiteral("lin@live.cn")) } },
            { "senderemail", QStringLiteral("me@hotmail.com") },
            { "sendername", QStringLiteral("我的MSN") }, { "thirdpart", QStringLiteral("msn") } }));

    ASSERT_TRUE(QTest::qWaitFor([] { return topAlert().isEmpty(); }, 5000));
    // Called only after the loading alert has cleared, so this is the second invitation request.
    list->inviteAllUsers();
    ASSERT_TRUE(QTest::qWaitFor([&] { return invitations.size() == 2; }, 5000));
    EXPECT_EQ(invitations.last().jsonBody().value(u"thirdpartusers").toArray(),
        (QJsonArray { contactJson(QStringLiteral("陈晓东"), QStringLiteral("chen@hotmail.com")) }))
        << "the contact invited before is not invited again";
    // With every contact invited, the contact section and its title go, leaving only the user
    // section.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return listed(list)
                == QStringList { QStringLiteral("[已经在玩duv的好友]"), QStringLiteral("陌生甲") };
        },
        5000));

    ASSERT_TRUE(QTest::qWaitFor([] { return topAlert().isEmpty(); }, 5000));
    list->addAllUsers();
    ASSERT_TRUE(QTest::qWaitFor([&] { return listed(list).isEmpty(); }, 5000));
    // addAllUsers sends only the stranger's id, since the friend 1002 was never listed.
    EXPECT_EQ(requestsTo(QStringLiteral("users/1001/friends.cn.json"))
                  .first()
                  .queryValue(QStringLiteral("ids")),
        QStringLiteral("1040"));
}

TEST_F(MSNFriendsTest, AFailedInvitationKeepsTheRows)
{
    // A 500 on invitations shows the failure alert and keeps every row.
    inviteReply = FakeServerReply::json("{}", 500);
    login(openLogin(), QStringLiteral("me"), QStringLiteral("pw"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return listScreen() != nullptr; }, 5000));
    MSNFriendsListViewController* list = listScreen();
    waitIdle(list);
    list->inviteAllUsers();
    EXPECT_TRUE(waitForAlert(QStringLiteral("邀请失败|请检查后重试!")));
    EXPECT_TRUE(listed(list).contains(QStringLiteral("林静")));
}

TEST_F(MSNFriendsTest, AReplyWithOnlyTheOwnAccountListsNothing)
{
    // The only entry is the account's own, and the raw reply has no "@count".
    loginReply
        = FakeServerReply::json("{\"user\":[{\"name\":\"我的MSN\",\"email\":\"me@hotmail.com\"}]}");
    // Cleared before signing in and checked empty afterwards, with nothing listed.
    AppAccount::account().setMsnAccount(QString());
    login(openLogin(), QStringLiteral("me"), QStringLiteral("pw"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return listScreen() != nullptr; }, 5000));
    waitIdle(listScreen());
    EXPECT_TRUE(listed(listScreen()).isEmpty());
    EXPECT_TRUE(AppAccount::account().msnAccount().isEmpty());
}

TEST_F(MSNFriendsTest, InviteAllKeepsTheRowOfAContactWithoutAnAddress)
{
    // The middle contact has no email.
    loginReply = listReply(QStringLiteral("user"),
        { contactJson(QStringLiteral("我的MSN"), QStringLiteral("me@hotmail.com")),
            QJsonObject { { "name", QStringLiteral("无邮箱") } },
            contactJson(QStringLiteral("林静"), QStringLiteral("lin@live.cn")) });
    login(openLogin(), QStringLiteral("me"), QStringLiteral("pw"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return listScreen() != nullptr; }, 5000));
    MSNFriendsListViewController* list = listScreen();
    waitIdle(list);
    ASSERT_TRUE(tapOn(QStringLiteral("全部邀请")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return invitations.size() == 1; }, 5000));
    // Inviting everyone sends only the contact that has an address.
    EXPECT_EQ(invitations.first().jsonBody().value(u"thirdpartusers").toArray(),
        (QJsonArray { contactJson(QStringLiteral("林静"), QStringLiteral("lin@live.cn")) }));
    ASSERT_TRUE(QTest::qWaitFor([] { return topAlert().isEmpty(); }, 5000));
    EXPECT_EQ(listed(list),
        (QStringList { QStringLiteral("[还未加入duv的好友]"), QStringLiteral("无邮箱") }))
        << "the contact nobody invited is not taken off as if invited";
    auto* row = cellShowing<NonVVKFriendListCell>(list, QStringLiteral("无邮箱"));
    ASSERT_NE(row, nullptr);
    // A contact without an address keeps its row but cannot be invited.
    EXPECT_FALSE(row->inviteButton()->isEnabled()) << "no address to invite it at";
}
