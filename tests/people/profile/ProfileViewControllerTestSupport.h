#pragma once

#include "core/app/AppAccount.h"
#include "core/app/AppContext.h"
#include "core/model/QXModelHooks.h"
#include "core/navigation/AppMap.h"
#include "core/server/QXBaseRequestHandler.h"
#include "people/profile/InstallProfile.h"
#include "people/profile/ProfileViewController.h"
#include "platform/kit/ChoiceOverlay.h"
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
#include "support/LaterReply.h"
#include "support/OverlayTestSupport.h"
#include "tools/fakeserver/FakeServer.h"

#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

// Stands in for a screen another part of the app builds.
class ProfileStubScreen final : public Screen
{
public:
    ProfileStubScreen(const QString& title, qint64 argument)
        : m_argument(argument)
    {
        setTitle(title);
    }
    qint64 m_argument;
};

// A key phone window whose navigator opens profiles on a navigation stack, the app's
// styles and alert stack, a signed-in member 1001 (session "token-a") whose friend is
// 2002, who invited 3003 and was invited by 4004, and a fake API server that knows
// every user ("用户<id>") and answers every friend and picture operation with success.
class ProfileScreenTest : public OverlayTest
{
protected:
    static constexpr qint64 kMe = 1001;
    static constexpr qint64 kFriend = 2002;
    static constexpr qint64 kInvited = 3003;
    static constexpr qint64 kUnapproved = 4004;
    static constexpr qint64 kStranger = 5005;

    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        AppPaths::setDataDirectory(m_dir.path());
        UserDefaults::resetForTests();
        SecretStore::resetForTests();
        AppContext::resetForTests();
        AppAccount::resetForTests();
        // Users read their relation from the account's sets, as in the app.
        AppAccount::installModelHooks();
        OverlayTest::SetUp();
        m_window.setRootScreen(nullptr);
        m_behind = nullptr;
        QXDefaultStyleSheet::install();
        QXNavigationStyle::install();
        installShellAlerts();
        installShellList();
        AppMap::resetForTests();
        AppMap::map()->navigator()->setWindow(&m_window);
        AppMap::map()->loadMap();
        installProfile();
        // The screen the profiles are pushed over: the navigator's first one is the root
        // of its stack.
        AppMap::map()->registerScreen(QStringLiteral("QXSettingViewController"),
            [](qint64) { return std::make_unique<ProfileStubScreen>(QStringLiteral("首页"), 0); });
        Screen* first = AppMap::map()->openUrl(QStringLiteral("qx://main/setting"), false);
        ASSERT_NE(first, nullptr);
        m_stack = first->navigationStack();
        ASSERT_NE(m_stack, nullptr);
        QApplication::setActiveWindow(&m_window);

        ASSERT_TRUE(m_server.listen());
        const QString base = m_server.baseUrl();
        QXBaseRequestHandler::setBaseUrlProvider([base] { return base; });
        serveUsers();
        signInMember(kMe);
    }

    void TearDown() override
    {
        QXAlertViewManager::sharedAlertViewManager()->cleanupAllViews();
        AppMap::map()->navigator()->closeAllScreens();
        settle();
        AppMap::resetForTests();
        QXBaseRequestHandler::setBaseUrlProvider({});
        QXModelHooks::reset();
        OverlayTest::TearDown();
        QXNavigationStyle::uninstall();
        QXDefaultStyleSheet::removeCategoriesForTests();
    }

    static void signInMember(qint64 id)
    {
        AppAccount& account = AppAccount::account();
        account.setType(QXAccountTypeOwn);
        account.setId(id);
        account.setNickname(QStringLiteral("用户%1").arg(id));
        account.setBackendToken(QStringLiteral("token-a"));
        account.setFriendsId({ kFriend });
        account.setFriendsInvitedId({ kInvited });
        account.setFriendsUnapprovedId({ kUnapproved });
    }

    // Every user exists, with an avatar; the walls are empty; operations succeed.
    void serveUsers()
    {
        m_server.route("GET", QStringLiteral("users/*.cn.json"), [](const FakeServerRequest& r) {
            static const QRegularExpression idPattern(QStringLiteral("users/(\\d+)\\.cn\\.json"));
            const qint64 id = idPattern.match(r.apiPath).captured(1).toLongLong();
            QJsonObject user { { "id", id }, { "nickname", QStringLiteral("用户%1").arg(id) },
                { "signature", QStringLiteral("签名%1").arg(id) },
                { "url", QStringLiteral("/media/avatar-%1-origin.jpg").arg(id) } };
            return FakeServerReply::json(QJsonDocument(user).toJson(QJsonDocument::Compact));
        });
        m_server.route("GET", QStringLiteral("users/*/doodles.cn.json"),
            FakeServerReply::json(R"({"@count":0})"));
        m_server.route(
            "*", QStringLiteral("users/*/friends/*.cn.json"), FakeServerReply::json("{}"));
        m_server.route("POST", QStringLiteral("users/*/avatar.cn.json"),
            FakeServerReply::json(R"({"url":"/media/new-avatar-origin.jpg"})"));
        m_server.route("POST", QStringLiteral("users/*/background.cn.json"),
            FakeServerReply::json(R"({"url":"/media/new-bg-origin.jpg"})"));
        m_server.route(
            "DELETE", QStringLiteral("users/*/avatar.cn.json"), FakeServerReply::json("{}"));
        m_server.route(
            "DELETE", QStringLiteral("users/*/background.cn.json"), FakeServerReply::json("{}"));
        m_server.route(
            "POST", QStringLiteral("users/*/blocklist/*.cn.json"), FakeServerReply::json("{}"));
    }

    /// Opens `url` as a link would, waits for the profile's first rows and returns it.
    ProfileViewController* openProfile(const QString& url)
    {
        auto* screen = qobject_cast<ProfileViewController*>(AppMap::map()->openUrl(url, false));
        settle();
        if (screen)
            waitForLoad(screen);
        return screen;
    }
    ProfileViewController* openProfile(qint64 id)
    {
        return openProfile(QStringLiteral("qx://user/%1").arg(id));
    }

    /// Waits until the screen's model is loaded and nothing is on its way.
    static void waitForLoad(ProfileViewController* screen)
    {
        EXPECT_TRUE(QTest::qWaitFor(
            [screen] {
                return screen->model() && screen->model()->isLoaded()
                    && !screen->model()->isLoading();
            },
            8000));
        settle();
    }

    /// Waits until `count` requests of `method path` reached the server.
    bool waitForRequests(const QByteArray& method, const QString& path, int count)
    {
        return QTest::qWaitFor([&] { return requestCount(method, path) >= count; }, 8000);
    }
    int requestCount(const QByteArray& method, const QString& path) const
    {
        int n = 0;
        for (const FakeServerRequest& r : m_server.requests())
            n += r.method == method && r.apiPath == path;
        return n;
    }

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

    /// Answers the overlay on top (alert or sheet) with its button `title`.
    void answer(const QString& title)
    {
        const DriverResult result = runLine(QStringLiteral("alert ") + title);
        ASSERT_TRUE(result.ok) << qPrintable(result.message);
        settle();
    }

    /// The button titles of the sheet or alert waiting for an answer.
    QStringList overlayButtons() { return ChoiceOverlay::answerTitles(&m_window); }

    static Screen* topScreen() { return AppMap::map()->navigator()->visibleScreen(); }

    QTemporaryDir m_dir;
    FakeServer m_server;
    NavigationStack* m_stack = nullptr;
};
