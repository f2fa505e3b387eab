/*
 * Provides the shared fixture for the shake-area screen tests, built on ComposeTest. SetUp first
 * points app storage at a temporary folder and resets the app singletons. It then starts the fake
 * server, aims API requests and the media server at it, installs hooks and signs the member in,
 * and only then runs ComposeTest::SetUp. TearDown runs the base teardown first, then resets the
 * map, hooks, base URL provider and paths. Helpers push screens without animation, read the top
 * alert, and poll for an alert or a request count.
 */
#pragma once

#include "core/app/AppAccount.h"
#include "core/app/AppContext.h"
#include "core/app/CoreHooks.h"
#include "core/binding/QXThirdpartManager.h"
#include "core/model/QXModelHooks.h"
#include "core/navigation/AppMap.h"
#include "core/navigation/NavigationHook.h"
#include "core/server/QXBaseRequestHandler.h"
#include "platform/store/AppPaths.h"
#include "platform/store/SecretStore.h"
#include "platform/store/UserDefaults.h"
#include "publishing/ComposeTestSupport.h"
#include "tests/support/LaterReply.h"
#include "tools/fakeserver/FakeServer.h"

#include <QTemporaryDir>

// A phone window with a navigation stack, the app's styles, a fake API server and a
// signed-in member (id 1001, session "session-7"), in a private data folder. URLs
// the screens open are recorded instead of opening anything.
class ShakeTest : public ComposeTest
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
        AppMap::resetForTests();
        ASSERT_TRUE(m_server.listen());
        const QString base = m_server.baseUrl();
        // The lambda captures the URL by value, so it stays valid after SetUp returns.
        QXBaseRequestHandler::setBaseUrlProvider([base] { return base; });
        // Media paths such as the avatar's are then served by the same fake server.
        AppContext::context().updateWithDictionary(QJsonObject { { QStringLiteral("client"),
            QJsonObject { { QStringLiteral("mediaServer"), m_server.origin() } } } });
        installNavigation();
        AppContext::installModelHooks();
        AppAccount::installModelHooks();
        signInMember();
        ComposeTest::SetUp();
        // Chat, profile and main routes only record their URL in m_opened, which tests compare
        // exactly.
        for (const QString& pattern : { QStringLiteral("qx://message/chat/(initWithUserId:)"),
                 QStringLiteral("qx://user/(initWithUserId:)"), QStringLiteral("qx://main") }) {
            Route route;
            route.pattern = pattern;
            route.action = [this](const RouteMatch& match) { m_opened.append(match.url); };
            AppMap::map()->navigator()->addRoute(std::move(route));
        }
    }

    void TearDown() override
    {
        // The base teardown runs while the app singletons are still installed.
        ComposeTest::TearDown();
        AppMap::resetForTests();
        QXModelHooks::reset();
        CoreHooks::resetForTests();
        // An empty provider drops the lambda that holds this server's URL.
        QXBaseRequestHandler::setBaseUrlProvider({});
        AppPaths::resetForTests();
    }

    // Defaults to the app's own account type; share-card tests pass a micro-blog type.
    static void signInMember(QXAccountType type = QXAccountTypeOwn)
    {
        AppAccount& account = AppAccount::account();
        account.setType(type);
        account.setId(1001);
        account.setNickname(QStringLiteral("小周"));
        account.setBackendToken(QStringLiteral("session-7"));
    }

    template <class S> S* push(S* screen)
    {
        // The stack takes ownership, and settle() lets the push finish before the pointer is
        // returned.
        m_stack->push(std::unique_ptr<Screen>(screen), false);
        settle();
        return screen;
    }

    // The alert on top: "title|message", "loading|message" or "" when none.
    static QString topAlert()
    {
        const auto entry = QXAlertViewManager::sharedAlertViewManager()->topEntry();
        if (!entry)
            return {};
        // A loading alert shows as loading|message, whatever its title.
        return (entry->isLoading() ? QStringLiteral("loading") : entry->title()) + u'|'
            + entry->message();
    }

    bool waitForAlert(const QString& expected, int ms = 8000)
    {
        return QTest::qWaitFor([&] { return topAlert() == expected; }, ms);
    }

    bool waitForRequests(qsizetype count, int ms = 8000)
    {
        // Uses >= so extra requests still count as reached; exact counts are checked separately.
        return QTest::qWaitFor([&] { return m_server.requestCount() >= count; }, ms);
    }

    QTemporaryDir m_data;
    FakeServer m_server;
    QStringList m_opened;
};
