/*
 * Tests the email authentication screen: its address checks before sending, the POST to the
 * authentication path, how it updates the account, and how it shows failures. SetUp routes a
 * successful POST, and the failure tests re-route it with failureReply. sendMail clears the field,
 * types, taps send and waits until the screen's request handler is idle. Successful sends pop the
 * screen, so every wait first checks that m_screen still exists.
 */
#include "AuthentTestSupport.h"
#include "account/authent/QXMailAuthentViewController.h"

namespace {

// The same path is used for routing in SetUp and for checking apiPath on the sent request.
const QString kAuthPath = QStringLiteral("accounts/authentication.cn.json");
const QString kMailPlaceholder = QStringLiteral("请输入有效邮箱");

class MailAuthentTest : public AuthentTest
{
protected:
    void SetUp() override
    {
        AuthentTest::SetUp();
        m_server.route("POST", kAuthPath, FakeServerReply::json("{}"));
    }

    QXMailAuthentViewController* openMail()
    {
        m_screen = open(new QXMailAuthentViewController);
        return m_screen;
    }

    void sendMail(const QString& address)
    {
        // The field starts out holding the account's email (see StartsWithTheAccountsAddress), so
        // it is emptied before the new address is typed.
        m_screen->mailField()->clear(); // the member deletes what was there
        typeInto(kMailPlaceholder, address);
        tap(QStringLiteral("发送验证邮件"));
        // A refused address sends nothing, so the helper waits only when a request is actually in
        // flight. The predicate also accepts a null screen, because a success pops it.
        if (m_screen && m_screen->requestHandler()->hasRequestsInFlight())
            waitForReply(
                [this] { return !m_screen || !m_screen->requestHandler()->hasRequestsInFlight(); });
    }

    QPointer<QXMailAuthentViewController> m_screen;
};

TEST_F(MailAuthentTest, StartsWithTheAccountsAddress)
{
    AppAccount::account().setEmail(QStringLiteral("old@duv.local"));
    openMail();
    EXPECT_EQ(m_screen->mailField()->text(), QStringLiteral("old@duv.local"));
    EXPECT_EQ(m_screen->title(), QStringLiteral("邮箱认证"));
    EXPECT_TRUE(m_driver->isShowing(
        QStringLiteral("完成邮箱认证就能参加活动，并且你的头像旁会有银牌标志。")));
    keepScreenshot(QStringLiteral("authent-mail.png"));
}

struct MailCheckCase
{
    const char* name;
    const char* address;
    const char* alert;
};

void PrintTo(const MailCheckCase& c, std::ostream* os)
{
    *os << c.name;
}

class MailCheckTest : public MailAuthentTest, public ::testing::WithParamInterface<MailCheckCase>
{
};

// setText puts the exact string, including "\n\t", in the field, which typing might not. Each
// refusal raises a "注意!" alert, sends nothing and keeps the screen.
TEST_P(MailCheckTest, RefusesBeforeSending)
{
    openMail();
    m_screen->mailField()->setText(QString::fromUtf8(GetParam().address));
    tap(QStringLiteral("发送验证邮件"));
    EXPECT_EQ(topAlert(), QStringLiteral("注意!|") + QString::fromUtf8(GetParam().alert));
    EXPECT_EQ(m_server.requestCount(), 0);
    EXPECT_EQ(m_stack->topScreen(), m_screen);
}

// The cases are an empty field, blanks only, no "@", no dot in the domain, and a blank inside the
// address.
INSTANTIATE_TEST_SUITE_P(Checks, MailCheckTest,
    ::testing::Values(MailCheckCase { "Empty", "", "邮箱不能为空" },
        MailCheckCase { "Blanks", " \n\t", "邮箱不能为空" },
        MailCheckCase { "NoAt", "someone.duv.local", "请输入有效邮箱" },
        MailCheckCase { "NoDomainDot", "someone@duv", "请输入有效邮箱" },
        MailCheckCase { "BlankInside", "some one@duv.local", "请输入有效邮箱" }));

// The address is trimmed in both the credential's email and the account's email. The stack count
// of 1 shows the screen has already left while the alert is still showing.
TEST_F(MailAuthentTest, AddressIsSentAndKeptTrimmedAndTheScreenLeaves)
{
    openMail();
    sendMail(QStringLiteral("  me@duv.local \n"));
    ASSERT_EQ(m_server.requestCount(), 1);
    const FakeServerRequest sent = m_server.lastRequest();
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.apiPath, kAuthPath);
    EXPECT_EQ(sent.queryValue(QStringLiteral("session")), QStringLiteral("token"));
    EXPECT_EQ(credentialOf(sent).value(u"email").toString(), QStringLiteral("me@duv.local"));
    EXPECT_EQ(AppAccount::account().email(), QStringLiteral("me@duv.local"));
    // The badge waits for the mail to be opened.
    EXPECT_FALSE(AppAccount::account().isPrimaryAuthenticate());
    EXPECT_EQ(topAlert(), QStringLiteral("提示|请到邮箱中根据邮件提示完成认证"));
    settle();
    EXPECT_EQ(m_stack->count(), 1);
    answer(QStringLiteral("确定"));
    EXPECT_EQ(QXAlertViewManager::sharedAlertViewManager()->count(), 0);
}

// Return in the mail field sends the same POST as the button.
TEST_F(MailAuthentTest, ReturnKeySendsToo)
{
    openMail();
    typeInto(kMailPlaceholder, QStringLiteral("me@duv.local"));
    QTest::keyClick(m_screen->mailField(), Qt::Key_Return);
    ASSERT_TRUE(waitForRequests(1));
    EXPECT_EQ(credentialOf(m_server.lastRequest()).value(u"email").toString(),
        QStringLiteral("me@duv.local"));
}

class MailFailureTest : public MailAuthentTest, public ::testing::WithParamInterface<FailureCase>
{
};

// The account's old address is set first, so the test can prove a failed send leaves it unchanged.
TEST_P(MailFailureTest, ShowsTheMessageAndLeavesTheAccount)
{
    AppAccount::account().setEmail(QStringLiteral("old@duv.local"));
    m_server.route("POST", kAuthPath, failureReply(GetParam()));
    openMail();
    sendMail(QStringLiteral("me@duv.local"));
    // The failure takes the loading view's place once that has gone.
    const QString failure = QStringLiteral("认证失败|") + QString::fromUtf8(GetParam().message);
    // The failure alert replaces the loading view, so the test waits until it is on top and is the
    // only alert.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return topAlert() == failure
                && QXAlertViewManager::sharedAlertViewManager()->count() == 1;
        },
        5000))
        << topAlert().toStdString();
    EXPECT_EQ(AppAccount::account().email(), QStringLiteral("old@duv.local"));
    EXPECT_EQ(m_stack->topScreen(), m_screen);
    EXPECT_EQ(m_screen->mailField()->text(), QStringLiteral("me@duv.local"));
}

// Only 400 and 412 have their own messages; 304, 401, 404 and a dropped connection (status 0)
// share the generic one.
INSTANTIATE_TEST_SUITE_P(Failures, MailFailureTest,
    ::testing::Values(FailureCase { "Maintenance304", 304, "服务器或网络错误" },
        FailureCase { "Taken400", 400, "该邮箱已经认证过,换一个试试" },
        FailureCase { "Refused401", 401, "服务器或网络错误" },
        FailureCase { "Missing404", 404, "服务器或网络错误" },
        FailureCase { "Failed412", 412, "邮箱认证失败" },
        FailureCase { "NetworkDown", 0, "服务器或网络错误" }));

} // namespace
