#pragma once

#include "account/settings/InstallSettings.h"
#include "core/app/AppAccount.h"
#include "core/app/AppContext.h"
#include "core/model/QXSetting.h"
#include "core/navigation/AppMap.h"
#include "core/navigation/QXRoutes.h"
#include "core/server/QXBaseRequestHandler.h"
#include "platform/device/SystemUrls.h"
#include "platform/framework/table/TableCell.h"
#include "platform/framework/table/TableScreen.h"
#include "platform/framework/table/TableTextItem.h"
#include "platform/kit/ModalPresenter.h"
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
#include <QTemporaryDir>
#include <QTest>
#include <vector>

// One way a request of the settings screens fails: the server's answer, or no server.
struct FailureReply
{
    const char* name;
    FakeServerReply reply;
    bool serverDown = false;

    [[nodiscard]] bool isMaintenance() const { return !serverDown && reply.status == 304; }
};

inline void PrintTo(const FailureReply& c, std::ostream* os)
{
    *os << c.name;
}

// Every failure each screen must tell: maintenance (304), refusals with the sub-codes
// the server uses (a bad request, an ended session, a banned account), 401, 404, 412,
// a reply that is no JSON, and the network down.
inline std::vector<FailureReply> failureReplies()
{
    return {
        { "Maintenance", FakeServerReply::json("", 304) },
        { "BadRequest", FakeServerReply::error(400, 400) },
        { "SessionInvalid", FakeServerReply::error(400, 2009) },
        { "Banned", FakeServerReply::error(400, 2024) },
        { "Unauthorized", FakeServerReply::error(401, 401) },
        { "NotFound", FakeServerReply::error(404, 404) },
        { "PreconditionFailed", FakeServerReply::error(412, 412) },
        { "NotJson", FakeServerReply::json("<html>") },
        { "NetworkDown", FakeServerReply::json("{}"), true },
    };
}

// Stands in for a screen of another part of the app that a settings row opens.
class StubScreen final : public Screen
{
public:
    explicit StubScreen(const QString& title) { setTitle(title); }
};

// A phone window whose navigator opens the settings screens, the app's styles and alert
// stack, a signed-in member (id 1001, own account, password "secret1", session
// "token-a") and a fake API server. The guest's welcome is a stub titled "欢迎".
class SettingsTest : public OverlayTest
{
protected:
    static inline const QString kPassword = QStringLiteral("secret1");
    static inline const QString kToken = QStringLiteral("token-a");

    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        AppPaths::setDataDirectory(m_dir.path());
        UserDefaults::resetForTests();
        SecretStore::resetForTests();
        AppContext::resetForTests();
        AppAccount::resetForTests();
        SystemUrls::resetForTests();
        OverlayTest::SetUp();
        // The navigator's screens lie under the window's root (the start-up cover in
        // the app, which goes once the first screen is up): take the root away.
        m_window.setRootScreen(nullptr);
        m_behind = nullptr;
        QXDefaultStyleSheet::install();
        QXNavigationStyle::install();
        installShellAlerts();
        installShellList();
        AppMap::resetForTests();
        AppMap::map()->navigator()->setWindow(&m_window);
        AppMap::map()->loadMap();
        installSettings();
        registerStub(QStringLiteral("QXWelcomeViewController"), QStringLiteral("欢迎"));
        QApplication::setActiveWindow(&m_window);

        ASSERT_TRUE(m_server.listen());
        const QString base = m_server.baseUrl();
        QXBaseRequestHandler::setBaseUrlProvider([base] { return base; });
        signInMember();
    }

    void TearDown() override
    {
        QXAlertViewManager::sharedAlertViewManager()->cleanupAllViews();
        AppMap::map()->navigator()->closeAllScreens();
        settle();
        AppMap::resetForTests();
        QXBaseRequestHandler::setBaseUrlProvider({});
        OverlayTest::TearDown();
        QXNavigationStyle::uninstall();
        QXDefaultStyleSheet::removeCategoriesForTests();
    }

    static void signInMember(QXAccountType type = QXAccountTypeOwn)
    {
        AppAccount& account = AppAccount::account();
        account.setType(type);
        account.setId(1001);
        account.setAccessId(QStringLiteral("demo@duv.local"));
        account.setAccessToken(kPassword);
        account.setBackendToken(kToken);
        account.saveAccount();
    }

    static void registerStub(const QString& className, const QString& title)
    {
        AppMap::map()->registerScreen(
            className, [title](qint64) { return std::make_unique<StubScreen>(title); });
    }

    /// Opens "qx://main/setting" as the menu would and returns the screen on top.
    template <class ScreenClass = Screen> ScreenClass* openSettings()
    {
        AppMap::map()->openUrl(QString(QXRoutes::kSetting), false);
        settle();
        return dynamic_cast<ScreenClass*>(topScreen());
    }

    /// Pushes a new screen of `className` on the settings stack.
    template <class ScreenClass> ScreenClass* pushScreen(const QString& className)
    {
        if (!topScreen())
            openSettings();
        std::unique_ptr<Screen> made = AppMap::map()->createScreen(className);
        Screen* screen = made.get();
        topScreen()->navigationStack()->push(std::move(made), false);
        settle();
        return dynamic_cast<ScreenClass*>(screen);
    }

    /// The screen on top of the navigator's root stack (modals included).
    static Screen* topScreen() { return AppMap::map()->navigator()->visibleScreen(); }

    /// The alert on top: "title|message", "loading|message" or "" when none.
    static QString topAlert()
    {
        const auto entry = QXAlertViewManager::sharedAlertViewManager()->topEntry();
        if (!entry)
            return {};
        return (entry->isLoading() ? QStringLiteral("loading") : entry->title()) + u'|'
            + entry->message();
    }

    /// Waits until no loading indicator is on top.
    static void waitForAnswer()
    {
        EXPECT_TRUE(QTest::qWaitFor([] { return !topAlert().startsWith(u"loading"); }, 8000));
        settle();
    }

    /// Answers `method path` with the failure (the server goes for NetworkDown).
    void failWith(const QByteArray& method, const QString& path, const FailureReply& failure)
    {
        m_server.route(method, path, failure.reply);
        if (failure.serverDown)
            m_server.close();
    }

    static void tapSave(Screen* screen)
    {
        auto* save = qobject_cast<QXBarButtonItem*>(screen->rightBarItem());
        ASSERT_NE(save, nullptr);
        EXPECT_EQ(save->kind(), QXBarButtonKindSave);
        save->trigger();
        settle();
    }

    void tap(const QString& text)
    {
        const DriverResult result = m_driver->tap(text);
        ASSERT_TRUE(result.ok) << qPrintable(result.message);
        settle();
    }

    /// The texts of the rows, section by section ("|" between sections).
    static QStringList rowTexts(TableScreen* screen)
    {
        QStringList texts;
        TableDataSource* source = screen->dataSource();
        for (int section = 0; section < source->numberOfSections(); ++section) {
            if (section > 0)
                texts.append(QStringLiteral("|"));
            for (int row = 0; row < source->numberOfRowsInSection(section); ++row) {
                const auto* item = dynamic_cast<const TableTextItem*>(
                    source->objectForRowAtIndexPath(IndexPath { section, row }).get());
                texts.append(item ? item->text() : QStringLiteral("?"));
            }
        }
        return texts;
    }

    QTemporaryDir m_dir;
    FakeServer m_server;
};
