// A member made by sign-up gets a chat account on the demo's chat server, with the
// chat password the app derives; a password change moves it along.
#include "DemoChatServerTest.h"
#include "tools/demoserver/DemoChatEvents.h"

#include <QJsonObject>

namespace {

class DemoChatAccountIntegrationTest : public DemoChatServerTest
{
protected:
    // Whether the chat server takes `accountPassword`'s chat password for `userId`.
    bool chatTakes(qint64 userId, const QString& accountPassword)
    {
        const QString output = m_chat.shell(
            QStringLiteral(">return require\"core.usermanager\".test_password(%1, %2, %3)"
                           " and \"taken\" or \"refused\"")
                .arg(DemoChatEvents::luaString(QString::number(userId)),
                    DemoChatEvents::luaString(m_chat.domain()),
                    DemoChatEvents::luaString(DemoChatEvents::chatPassword(accountPassword))));
        return output.contains(QStringLiteral("taken"));
    }

    static QByteArray signUpBody(const QString& password)
    {
        const QJsonObject account { { QStringLiteral("email"), QStringLiteral("chat@duv.local") },
            { QStringLiteral("password"), QString::fromLatin1(password.toUtf8().toBase64()) },
            { QStringLiteral("nickname"), QStringLiteral("聊天新人") },
            { QStringLiteral("loginType"), 0 } };
        return QJsonDocument(QJsonObject { { QStringLiteral("account"), account } }).toJson();
    }
};

} // namespace

TEST_F(DemoChatAccountIntegrationTest, SignUpAndPasswordChangeSetTheChatAccount)
{
    // Quotes and a backslash in the password reach nothing but the digest.
    const QString password = QStringLiteral("a\"b\\c密码");
    const DemoReply reply
        = send("POST", QStringLiteral("accounts.cn.json"), {}, signUpBody(password));
    ASSERT_EQ(reply.status, 200) << reply.body.toStdString();
    const QJsonObject session = json(reply);
    const qint64 id = session.value(u"user").toObject().value(u"id").toInteger();
    ASSERT_GT(id, 0);
    // Set before the reply goes out: the app signs in to chat as soon as it has it.
    ASSERT_TRUE(reply.gate);
    ASSERT_TRUE(waitForGate(reply));
    EXPECT_TRUE(chatTakes(id, password));
    EXPECT_FALSE(chatTakes(id, QStringLiteral("other")));

    const QString token = session.value(u"sessionToken").toString();
    const QJsonObject change { { QStringLiteral("oldPassword"),
                                   QString::fromLatin1(password.toUtf8().toBase64()) },
        { QStringLiteral("newPassword"), QStringLiteral("bmV3cGFzcw==") } }; // "newpass"
    const DemoReply changed
        = send("PUT", QStringLiteral("accounts.cn.json"), QStringLiteral("session=") + token,
            QJsonDocument(QJsonObject { { QStringLiteral("account"), change } }).toJson());
    ASSERT_EQ(changed.status, 200);
    ASSERT_TRUE(waitForGate(changed));
    EXPECT_TRUE(chatTakes(id, QStringLiteral("newpass")));
    EXPECT_FALSE(chatTakes(id, password));
}
