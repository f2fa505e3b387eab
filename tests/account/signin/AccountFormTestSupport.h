#pragma once

#include "account/signin/InstallSignin.h"
#include "core/app/AppAccount.h"
#include "core/app/AppContext.h"
#include "core/app/CoreHooks.h"
#include "core/navigation/AppMap.h"
#include "core/server/QXBaseRequestHandler.h"
#include "platform/framework/table/TableViewDelegate.h"
#include "platform/kit/ModalPresenter.h"
#include "platform/kit/NavigationStack.h"
#include "platform/services/MicroBlogAuth.h"
#include "platform/store/AppPaths.h"
#include "platform/store/SecretStore.h"
#include "platform/store/UserDefaults.h"
#include "shell/alert/InstallShellAlerts.h"
#include "shell/alert/QXAlertViewManager.h"
#include "shell/list/InstallShellList.h"
#include "shell/style/QXDefaultStyleSheet.h"
#include "shell/style/QXNavigationStyle.h"
#include "support/OverlayTestSupport.h"
#include "tools/fakeserver/FakeServer.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <memory>

// Records the analytics events as "name|label".
class RecordingAnalytics final : public CoreHooks::Analytics
{
public:
    explicit RecordingAnalytics(QStringList* events)
        : m_events(events)
    { }
    void event(const QString& name, const QString& label) override
    {
        m_events->append(name + u'|' + label);
    }

private:
    QStringList* m_events;
};

// The account forms in a phone window as the app shows them: a guest's first screen
// under the navigator, the app's styles, the alert stack, a fake API server, analytics
// recorded, and "qx://main" answered by a stand-in titled "主菜单". Files the app keeps
// go to a temporary folder.
class AccountFormTest : public OverlayTest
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
        AppMap::resetForTests();
        OverlayTest::SetUp();
        QXDefaultStyleSheet::install();
        QXNavigationStyle::install();
        installShellAlerts();
        installShellList();
        installSignin();
        CoreHooks::setAnalytics(std::make_unique<RecordingAnalytics>(&m_events));
        ASSERT_TRUE(m_server.listen());
        const QString base = m_server.baseUrl();
        QXBaseRequestHandler::setBaseUrlProvider([base] { return base; });
        TableViewDelegate::setUrlOpener([](const QString& url) { AppMap::map()->openUrl(url); });

        AppMap* map = AppMap::map();
        map->navigator()->setWindow(&m_window);
        map->loadMap();
        map->registerScreen(QStringLiteral("QXWelcomeViewController"), [](qint64) {
            auto screen = std::make_unique<Screen>();
            screen->setTitle(QStringLiteral("欢迎"));
            return screen;
        });
        map->registerScreen(QStringLiteral("MenuViewController"), [](qint64) {
            auto screen = std::make_unique<Screen>();
            screen->setTitle(QStringLiteral("主菜单"));
            return screen;
        });
        ASSERT_NE(map->openUrl(QStringLiteral("qx://welcome"), false), nullptr);
        QApplication::setActiveWindow(&m_window);
        settle();
    }

    void TearDown() override
    {
        QXAlertViewManager::sharedAlertViewManager()->cleanupAllViews();
        MicroBlogAuth::resetForTests();
        AppMap::resetForTests();
        settle();
        OverlayTest::TearDown();
        CoreHooks::setAnalytics(nullptr);
        TableViewDelegate::setUrlOpener({});
        QXBaseRequestHandler::setBaseUrlProvider({});
        QXNavigationStyle::uninstall();
        QXDefaultStyleSheet::removeCategoriesForTests();
    }

    /// Opens `url` and lets it settle; the screen shown, as T.
    template <class T> T* open(const QString& url)
    {
        Screen* screen = AppMap::map()->openUrl(url, false);
        settle();
        return qobject_cast<T*>(screen);
    }

    /// The screen on top of everything.
    static Screen* visibleScreen() { return AppMap::map()->navigator()->visibleScreen(); }

    /// The alert on top: "title|message", "loading|message" or "" when none.
    static QString topAlert()
    {
        const auto entry = QXAlertViewManager::sharedAlertViewManager()->topEntry();
        if (!entry)
            return {};
        return (entry->isLoading() ? QStringLiteral("loading") : entry->title()) + u'|'
            + entry->message();
    }

    /// Waits until the loading indicator has given way, then settles.
    static void waitForAnswer()
    {
        EXPECT_TRUE(QTest::qWaitFor([] { return !topAlert().startsWith(u"loading"); }, 8000));
        settle();
    }

    /// Types `text` into the field showing `placeholder`, as a finger and keys would.
    void typeInto(const QString& placeholder, const QString& text)
    {
        ASSERT_TRUE(m_driver->focus(placeholder).ok) << qPrintable(placeholder);
        ASSERT_TRUE(m_driver->type(text).ok) << qPrintable(text);
    }

    void tap(const QString& text)
    {
        const DriverResult result = m_driver->tap(text);
        ASSERT_TRUE(result.ok) << qPrintable(result.message);
        settle();
    }

    /// Closes the alert on top with "确定", then types `text` as a member who goes on
    /// typing: into whatever has the focus once the alert is gone.
    void closeAlertAndType(const QString& text)
    {
        ASSERT_TRUE(runLine(QStringLiteral("alert 确定")).ok);
        settle();
        const DriverResult typed = m_driver->type(text);
        ASSERT_TRUE(typed.ok) << qPrintable(typed.message);
        settle();
    }

    /// Presses the return key in the focused field.
    static void pressReturn()
    {
        QWidget* field = QApplication::focusWidget();
        ASSERT_NE(field, nullptr);
        QTest::keyClick(field, Qt::Key_Return);
        settle();
    }

    /// What the app keeps in its user defaults file.
    [[nodiscard]] QByteArray defaultsFile() const
    {
        UserDefaults::standard().synchronize();
        QFile file(m_dir.filePath(QStringLiteral("defaults.json")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    /// A member's sign-in or sign-up reply.
    static QByteArray sessionReply()
    {
        return R"({"client": {}, "session": {"sessionToken": "S-1", "user": {"id": 42, "nickname": "小明"}}})";
    }

    QTemporaryDir m_dir;
    FakeServer m_server;
    QStringList m_events;
};

// One failing reply of the server and what the screen says to it.
struct FailureCase
{
    const char* name;
    int status; // 0: the server is down
    int subCode;
    const char* message;
    bool focuses = false;
};

inline void PrintTo(const FailureCase& c, std::ostream* os)
{
    *os << c.name;
}

inline FakeServerReply replyFor(const FailureCase& c)
{
    if (c.status == 304)
        return FakeServerReply::json("", 304);
    return FakeServerReply::error(c.status, c.subCode);
}
