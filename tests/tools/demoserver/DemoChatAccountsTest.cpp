// Chat accounts are made beside the server, never in its way: a stand-in for the chat
// server's admin shell that takes a while, or fails.
#include "tools/demoserver/DemoChatAccounts.h"

#include "DemoServerTestSupport.h"
#include "tools/demoserver/DemoStore.h"

#include <QFile>
#include <QJsonObject>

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

    void setFailing(bool failing)
    {
        QFile flag(m_shellDir.filePath(QStringLiteral("fail")));
        if (failing) {
            ASSERT_TRUE(flag.open(QIODevice::WriteOnly));
        } else {
            flag.remove();
        }
    }

    DemoReply signUp(const QString& email, const QString& nickname)
    {
        const QJsonObject account { { QStringLiteral("email"), email },
            { QStringLiteral("password"), QStringLiteral("c2VjcmV0") }, // "secret"
            { QStringLiteral("nickname"), nickname } };
        return send("POST", QStringLiteral("accounts.cn.json"), {},
            QJsonDocument(QJsonObject { { QStringLiteral("account"), account } }).toJson());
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
