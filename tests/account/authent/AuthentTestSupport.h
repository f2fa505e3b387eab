#pragma once

#include "account/authent/InstallAuthent.h"
#include "account/authent/QXRectedTextField.h"
#include "core/app/AppAccount.h"
#include "core/app/AppContext.h"
#include "core/server/QXBaseRequestHandler.h"
#include "platform/kit/NavigationStack.h"
#include "platform/store/AppPaths.h"
#include "platform/store/SecretStore.h"
#include "platform/store/UserDefaults.h"
#include "shell/alert/InstallShellAlerts.h"
#include "shell/alert/QXAlertViewManager.h"
#include "shell/list/InstallShellList.h"
#include "shell/style/QXBarButtonItem.h"
#include "shell/style/QXDefaultStyleSheet.h"
#include "shell/style/QXNavigationStyle.h"
#include "support/OverlayTestSupport.h"
#include "tools/fakeserver/FakeServer.h"

#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

// A failure the server (or the network) can answer with, and what the screen says.
struct FailureCase
{
    const char* name;
    int status; // 0: the connection drops (network down)
    const char* message;
};

inline void PrintTo(const FailureCase& c, std::ostream* os)
{
    *os << c.name;
}

inline FakeServerReply failureReply(const FailureCase& c)
{
    if (c.status == 0) {
        FakeServerReply reply;
        reply.dropConnection = true;
        return reply;
    }
    return FakeServerReply::error(c.status, c.status);
}

// A key phone window whose navigation stack starts on a plain screen, the app's styles
// and alerts, a fake API server and member 1004 signed in (no authentication yet).
class AuthentTest : public OverlayTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        AppPaths::setDataDirectory(m_dir.path());
        UserDefaults::resetForTests();
        SecretStore::resetForTests();
        AppContext::resetForTests();
        AppAccount::resetForTests();
        OverlayTest::SetUp();
        QXDefaultStyleSheet::install();
        QXNavigationStyle::install();
        installShellAlerts();
        installShellList();
        installAuthent();
        m_stack = new NavigationStack(std::make_unique<Screen>());
        m_window.setRootScreen(m_stack);
        QApplication::setActiveWindow(&m_window);

        ASSERT_TRUE(m_server.listen());
        const QString base = m_server.baseUrl();
        QXBaseRequestHandler::setBaseUrlProvider([base] { return base; });
        AppAccount& account = AppAccount::account();
        account.setType(QXAccountTypeOwn);
        account.setId(1004);
        account.setBackendToken(QStringLiteral("token"));
    }

    void TearDown() override
    {
        QXAlertViewManager::sharedAlertViewManager()->cleanupAllViews();
        OverlayTest::TearDown();
        QXNavigationStyle::uninstall();
        QXDefaultStyleSheet::removeCategoriesForTests();
        QXBaseRequestHandler::setBaseUrlProvider({});
    }

    /// Pushes `screen` and lets it settle.
    template <class S> S* open(S* screen)
    {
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
        return (entry->isLoading() ? QStringLiteral("loading") : entry->title()) + u'|'
            + entry->message();
    }

    /// Taps the visible control showing `text`.
    void tap(const QString& text)
    {
        const DriverResult result = m_driver->tap(text);
        ASSERT_TRUE(result.ok) << qPrintable(result.message);
        settle();
    }

    /// A finger in the field with `placeholder`, then the keys.
    void typeInto(const QString& placeholder, const QString& text)
    {
        DriverResult result = m_driver->focus(placeholder);
        ASSERT_TRUE(result.ok) << qPrintable(result.message);
        result = m_driver->type(text);
        ASSERT_TRUE(result.ok) << qPrintable(result.message);
        settle();
    }

    /// Answers the alert on top with `button`.
    void answer(const QString& button)
    {
        const DriverResult result = runLine(QStringLiteral("alert ") + button);
        ASSERT_TRUE(result.ok) << qPrintable(result.message);
        settle();
    }

    /// Waits until the fake server has seen `count` requests.
    bool waitForRequests(qsizetype count)
    {
        return QTest::qWaitFor([&] { return m_server.requestCount() >= count; }, 5000);
    }

    /// Waits until the alert on top is not a loading indicator and no request is pending.
    static void waitForReply(const std::function<bool()>& done)
    {
        EXPECT_TRUE(QTest::qWaitFor(done, 5000));
        settle();
    }

    static QJsonObject credentialOf(const FakeServerRequest& request)
    {
        return QJsonDocument::fromJson(request.body).object().value(u"credential").toObject();
    }

    /// Triggers a bar button of the top screen.
    void tapBarItem(QWidget* item)
    {
        auto* button = qobject_cast<QXBarButtonItem*>(item);
        ASSERT_NE(button, nullptr);
        button->trigger();
        settle();
    }

    QTemporaryDir m_dir;
    FakeServer m_server;
    NavigationStack* m_stack = nullptr;
};
