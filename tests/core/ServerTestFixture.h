#pragma once

#include "AppStateTestFixture.h"
#include "core/app/CoreHooks.h"
#include "core/server/QXBaseRequestHandler.h"
#include "platform/kit/Broadcasts.h"
#include "tools/fakeserver/FakeServer.h"

#include <QObject>
#include <QStringList>
#include <QTest>
#include <memory>

// A signed-in member (id 1001) talking to a fake server, with the broadcasts
// and notification-center calls of the run written into one log in the order
// they happened ("broadcast <name> <object>", "refreshNotificationBar",
// "setIsMessageListDirty true"). Tests add the delegate's calls to the same log.
class ServerTestFixture : public AppStateTestFixture
{
public:
    // A connection closed without a reply.
    static FakeServerReply droppedReply()
    {
        FakeServerReply reply;
        reply.dropConnection = true;
        return reply;
    }

protected:
    static constexpr qint64 kOwnId = 1001;
    // Needs escaping in a query, on purpose.
    static inline const QString kToken = QStringLiteral("tok&en=a+b/c é#");

    class LogNotificationCenter final : public CoreHooks::NotificationCenter
    {
    public:
        explicit LogNotificationCenter(std::shared_ptr<QStringList> log)
            : m_log(std::move(log))
        { }
        void refreshNotificationBar() override
        {
            *m_log << QStringLiteral("refreshNotificationBar");
        }
        void setIsMessageListDirty(bool dirty) override
        {
            *m_log << QStringLiteral("setIsMessageListDirty %1").arg(dirty ? "true" : "false");
        }

    private:
        std::shared_ptr<QStringList> m_log;
    };

    void SetUp() override
    {
        AppStateTestFixture::SetUp();
        ASSERT_TRUE(server.listen());
        const QString base = server.baseUrl();
        QXBaseRequestHandler::setBaseUrlProvider([base] { return base; });
        CoreHooks::setNotificationCenter(std::make_unique<LogNotificationCenter>(log));
        for (const char* name :
            { "QXFriendsRelationChangeNotification", "QXProfileUpdateNotification" }) {
            const QString broadcast = QString::fromLatin1(name);
            Broadcasts::observe(broadcast, &m_observer, [this, broadcast](const QVariant& object) {
                *log << QStringLiteral("broadcast %1 %2").arg(broadcast, object.toString());
            });
        }
        signInMember();
    }

    void TearDown() override
    {
        Broadcasts::remove(&m_observer);
        QXBaseRequestHandler::setBaseUrlProvider({});
        AppStateTestFixture::TearDown();
    }

    static void signInMember()
    {
        AppAccount& account = AppAccount::account();
        account.setType(QXAccountTypeOwn);
        account.setId(kOwnId);
        account.setBackendToken(kToken);
    }

    // Waits until the log holds `count` more entries than `before`.
    bool waitForLog(qsizetype before, qsizetype count = 1, int ms = 5000)
    {
        return QTest::qWaitFor([&] { return log->size() >= before + count; }, ms);
    }

    // Log entries from `from` on.
    QStringList logFrom(qsizetype from) const { return log->mid(from); }

    static FakeServerReply slowReply(const QByteArray& body, int delayMs)
    {
        FakeServerReply reply = FakeServerReply::json(body);
        reply.delayMs = delayMs;
        return reply;
    }

    FakeServer server;
    std::shared_ptr<QStringList> log = std::make_shared<QStringList>();

private:
    QObject m_observer;
};
