// Chat accounts are made beside the server, never in its way: a stand-in for the chat
// server's admin shell that takes a while, or fails.
#include "tools/demoserver/DemoChatAccounts.h"

#include "DemoServerTestSupport.h"
#include "tools/demoserver/DemoHttpServer.h"
#include "tools/demoserver/DemoStore.h"

#include <QFile>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>

namespace {

class DemoChatAccountsTest : public DemoServerTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_shellDir.isValid());
        DemoServerTest::SetUp();
        // Takes a moment, as the real shell does, and fails while "fail" exists.
        const QString script = m_shellDir.filePath(QStringLiteral("shell.sh"));
        QFile file(script);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\nsleep 0.2\n[ -e \"" + m_shellDir.path().toUtf8()
            + "/fail\" ] && exit 1\nexit 0\n");
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        m_api->chatAccounts().setProgram(script);
    }

    void configure(DemoConfig& config) override
    {
        config.chatDomain = QStringLiteral("localhost");
        config.chatAdmin = m_shellDir.filePath(QStringLiteral("prosody.cfg.lua"));
    }

    // A shell that never answers, as one does while the chat server is stalled: it waits
    // for input that never comes.
    void setStalled()
    {
        const QString script = m_shellDir.filePath(QStringLiteral("stalled.sh"));
        QFile file(script);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\nexec cat\n");
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        m_api->chatAccounts().setProgram(script);
    }

    void setFailing(bool failing)
    {
        QFile flag(m_shellDir.filePath(QStringLiteral("fail")));
        if (failing) {
            ASSERT_TRUE(flag.open(QIODevice::WriteOnly));
        } else {
            flag.remove();
        }
    }

    static QByteArray signUpBody(const QString& email, const QString& nickname)
    {
        const QJsonObject account { { QStringLiteral("email"), email },
            { QStringLiteral("password"), QStringLiteral("c2VjcmV0") }, // "secret"
            { QStringLiteral("nickname"), nickname } };
        return QJsonDocument(QJsonObject { { QStringLiteral("account"), account } }).toJson();
    }

    DemoReply signUp(const QString& email, const QString& nickname)
    {
        return send("POST", QStringLiteral("accounts.cn.json"), {}, signUpBody(email, nickname));
    }

    qint64 pending()
    {
        return m_api->store().count(QStringLiteral("SELECT COUNT(*) FROM chat_pending"));
    }

    QTemporaryDir m_shellDir;
};

} // namespace

TEST_F(DemoChatAccountsTest, AnAccountNotMadeAtSignUpIsMadeAtTheNextSignIn)
{
    setFailing(true);
    const DemoReply reply = signUp(QStringLiteral("late@duv.local"), QStringLiteral("晚来的人"));
    ASSERT_EQ(reply.status, 200);
    ASSERT_TRUE(reply.gate);
    EXPECT_FALSE(reply.gate->isOpen()) << "answered without waiting for the shell";
    EXPECT_EQ(m_api->chatAccounts().waiting() + m_api->chatAccounts().running(), 1);
    ASSERT_TRUE(waitForGate(reply));
    EXPECT_EQ(pending(), 1) << "kept for the next sign-in";

    setFailing(false);
    const DemoReply signedIn = send("POST", QStringLiteral("sessions.cn.json"), {},
        signInBody(QStringLiteral("late@duv.local"), QStringLiteral("secret")));
    ASSERT_EQ(signedIn.status, 200);
    ASSERT_TRUE(signedIn.gate) << "the sign-in's reply waits for the account";
    ASSERT_TRUE(waitForGate(signedIn));
    EXPECT_EQ(pending(), 0);
    EXPECT_FALSE(send("POST", QStringLiteral("sessions.cn.json"), {},
        signInBody(QStringLiteral("late@duv.local"), QStringLiteral("secret")))
                     .gate)
        << "made: nothing more to wait for";
}

TEST_F(DemoChatAccountsTest, OnlyAFewShellsRunAtOnce)
{
    QList<DemoReply> replies;
    for (int i = 0; i < 5; ++i) {
        replies << signUp(
            QStringLiteral("many%1@duv.local").arg(i), QStringLiteral("新人%1").arg(i));
        ASSERT_EQ(replies.last().status, 200);
    }
    int most = 0;
    const auto allOpen = [&] {
        most = std::max(most, m_api->chatAccounts().running());
        for (const DemoReply& reply : replies) {
            if (!reply.gate->isOpen())
                return false;
        }
        return true;
    };
    ASSERT_TRUE(QTest::qWaitFor(allOpen, 20000));
    EXPECT_EQ(most, DemoChatAccounts::kMaxRunning);
    EXPECT_EQ(pending(), 0);
}

TEST_F(DemoChatAccountsTest, ASignUpBehindAStalledChatServerFailsInTimeAndLeavesNoMember)
{
    setStalled();
    constexpr int kLimitMs = 500;
    m_api->chatAccounts().setReplyLimit(kLimitMs);
    const qint64 members = m_api->store().count(QStringLiteral("SELECT COUNT(*) FROM users"));
    // More sign-ups than shells may run: the last ones wait in line.
    QList<DemoReply> replies;
    for (int i = 0; i < DemoChatAccounts::kMaxRunning + 1; ++i) {
        replies << signUp(
            QStringLiteral("stalled%1@duv.local").arg(i), QStringLiteral("等待者%1").arg(i));
        ASSERT_TRUE(replies.last().gate);
    }
    // And one through HTTP, as the app meets it.
    DemoHttpServer http(*m_api);
    QByteArrayList logged;
    http.setLog([&](const QByteArray& line) { logged << line; });
    const quint16 port = http.listenLoopback(0);
    ASSERT_NE(port, 0);
    QNetworkAccessManager network;
    QNetworkRequest request(
        QUrl(QStringLiteral("http://127.0.0.1:%1/api/accounts.cn.json").arg(port)));
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json; charset=UTF-8");
    QNetworkReply* overHttp = network.post(
        request, signUpBody(QStringLiteral("stalled@duv.local"), QStringLiteral("等待者")));

    // Answered soon after the limit, not once the stalled shells are given up on.
    for (const DemoReply& reply : std::as_const(replies)) {
        ASSERT_TRUE(waitForGate(reply, DemoChatAccounts::kTimeoutMs / 2));
        ASSERT_TRUE(reply.gate->refusal());
        EXPECT_EQ(reply.gate->refusal()->status, 503);
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return overHttp->isFinished(); }, kLimitMs * 10));
    EXPECT_EQ(overHttp->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 503);
    EXPECT_EQ(errorCode(overHttp->readAll()), 503);
    overHttp->deleteLater();
    // The request log tells the status that went out, not the one first decided.
    EXPECT_EQ(logged, QByteArrayList { "POST /api/accounts.cn.json -> 503" });

    // No half-made member: the address and the nickname are free again, and the
    // shells were ended.
    EXPECT_EQ(m_api->store().count(QStringLiteral("SELECT COUNT(*) FROM users")), members);
    EXPECT_EQ(m_api->store().count(QStringLiteral(
                  "SELECT COUNT(*) FROM sessions WHERE user_id NOT IN (SELECT id FROM users)")),
        0);
    EXPECT_EQ(pending(), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_api->chatAccounts().running() == 0; }, 5000));
    EXPECT_EQ(m_api->chatAccounts().waiting(), 0);
    setFailing(false);
    m_api->chatAccounts().setProgram(m_shellDir.filePath(QStringLiteral("shell.sh")));
    const DemoReply again = signUp(QStringLiteral("stalled0@duv.local"), QStringLiteral("等待者0"));
    ASSERT_EQ(again.status, 200) << again.body.toStdString();
    ASSERT_TRUE(waitForGate(again));
    EXPECT_FALSE(again.gate->refusal());
}

TEST_F(DemoChatAccountsTest, ASignInBehindAStalledChatServerIsAnsweredInTime)
{
    // A member whose account is still to be made signs in while the chat server stalls:
    // he is let in after the limit, his account still to be made.
    setFailing(true);
    const DemoReply made = signUp(QStringLiteral("late@duv.local"), QStringLiteral("晚来的人"));
    ASSERT_TRUE(waitForGate(made));
    ASSERT_EQ(pending(), 1);
    setStalled();
    m_api->chatAccounts().setReplyLimit(500);
    const DemoReply signedIn = send("POST", QStringLiteral("sessions.cn.json"), {},
        signInBody(QStringLiteral("late@duv.local"), QStringLiteral("secret")));
    ASSERT_EQ(signedIn.status, 200);
    ASSERT_TRUE(signedIn.gate);
    ASSERT_TRUE(waitForGate(signedIn, DemoChatAccounts::kTimeoutMs / 2));
    EXPECT_FALSE(signedIn.gate->refusal());
    EXPECT_EQ(pending(), 1);
}
