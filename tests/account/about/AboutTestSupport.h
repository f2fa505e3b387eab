#pragma once

#include "core/app/AppAccount.h"
#include "core/app/AppContext.h"
#include "core/binding/QXThirdpartManager.h"
#include "core/server/QXBaseRequestHandler.h"
#include "platform/store/AppPaths.h"
#include "platform/store/SecretStore.h"
#include "platform/store/UserDefaults.h"
#include "publishing/ComposeTestSupport.h"
#include "tools/fakeserver/FakeServer.h"

#include <QTemporaryDir>

// One failure the server or the network can give, for tables of failure paths.
struct ServerFailure
{
    const char* name;
    FakeServerReply reply;
};

inline void PrintTo(const ServerFailure& failure, std::ostream* os)
{
    *os << failure.name;
}

// 304 (maintenance), 400 with the sub-codes the account screens meet, 401, 404, 412
// and a dropped connection.
inline QList<ServerFailure> serverFailures()
{
    FakeServerReply dropped;
    dropped.dropConnection = true;
    return {
        { "Maintenance304", FakeServerReply::json({}, 304) },
        { "Refused400", FakeServerReply::error(400, 400) },
        { "Refused400Session2009", FakeServerReply::error(400, 2009) },
        { "Refused400Nickname2004", FakeServerReply::error(400, 2004) },
        { "Refused400Account2001", FakeServerReply::error(400, 2001) },
        { "Unauthorized401", FakeServerReply::error(401, 401) },
        { "Gone404", FakeServerReply::error(404, 404) },
        { "Precondition412", FakeServerReply::error(412, 412) },
        { "NetworkDown", dropped },
    };
}

// A phone window with a navigation stack, the app's styles, a fake API server and a
// signed-in member (id 1001, session "session-7"), in a private data folder.
class AboutTest : public ComposeTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_data.isValid());
        AppPaths::setDataDirectory(m_data.path());
        UserDefaults::resetForTests();
        SecretStore::resetForTests();
        AppContext::resetForTests();
        AppAccount::resetForTests();
        ASSERT_TRUE(m_server.listen());
        const QString base = m_server.baseUrl();
        QXBaseRequestHandler::setBaseUrlProvider([base] { return base; });
        QXThirdpartManager::setAlertPresenter([](const QString& message) {
            QXAlertViewManager::sharedAlertViewManager()->showAlertView(message);
        });
        signInMember();
        ComposeTest::SetUp();
    }

    void TearDown() override
    {
        ComposeTest::TearDown();
        QXThirdpartManager::setAlertPresenter({});
        QXBaseRequestHandler::setBaseUrlProvider({});
        AppPaths::resetForTests();
    }

    static void signInMember(QXAccountType type = QXAccountTypeOwn)
    {
        AppAccount& account = AppAccount::account();
        account.setType(type);
        account.setId(1001);
        account.setNickname(QStringLiteral("小周"));
        account.setBackendToken(QStringLiteral("session-7"));
    }

    static void becomeGuest()
    {
        AppAccount& account = AppAccount::account();
        account.setType(QXAccountTypeAnonymous);
        account.setId(0);
        account.setBackendToken(QStringLiteral("guest-3"));
    }

    /// Pushes `screen` and lets it settle.
    template <class S> S* push(S* screen)
    {
        m_stack->push(std::unique_ptr<Screen>(screen), false);
        settle();
        return screen;
    }

    // The alert on top: "title|message", "loading|message" or "" when none.
    static QString topAlert()
    {
        return describe(QXAlertViewManager::sharedAlertViewManager()->topEntry());
    }

    // Every entry of the alert stack, bottom first.
    static QStringList alerts()
    {
        QXAlertViewManager* manager = QXAlertViewManager::sharedAlertViewManager();
        QStringList all;
        for (int i = 0; i < manager->count(); ++i)
            all.append(describe(manager->entryAt(i)));
        return all;
    }

    static QString describe(const std::shared_ptr<const QXAlertViewEntity>& entry)
    {
        if (!entry)
            return {};
        return (entry->isLoading() ? QStringLiteral("loading") : entry->title()) + u'|'
            + entry->message();
    }

    /// Waits until the alert on top is `expected`.
    bool waitForAlert(const QString& expected, int ms = 8000)
    {
        return QTest::qWaitFor([&] { return topAlert() == expected; }, ms);
    }

    QTemporaryDir m_data;
    FakeServer m_server;
};
