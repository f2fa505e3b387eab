#pragma once

#include "core/app/AppAccount.h"
#include "core/app/AppContext.h"
#include "core/app/QXBroadcasts.h"
#include "core/server/QXBaseRequestHandler.h"
#include "people/editing/ProfileUpdateViewController.h"
#include "platform/framework/table/TableDataSource.h"
#include "platform/kit/NavigationStack.h"
#include "platform/store/AppPaths.h"
#include "platform/store/SecretStore.h"
#include "platform/store/UserDefaults.h"
#include "publishing/InstallPublishing.h"
#include "shell/alert/InstallShellAlerts.h"
#include "shell/alert/QXAlertViewManager.h"
#include "shell/base/QXReloadable.h"
#include "shell/base/QXTableCaptionItem.h"
#include "shell/list/InstallShellList.h"
#include "shell/style/QXBarButtonItem.h"
#include "shell/style/QXDefaultStyleSheet.h"
#include "shell/style/QXNavigationStyle.h"
#include "support/LaterReply.h"
#include "support/OverlayTestSupport.h"
#include "tools/fakeserver/FakeServer.h"

#include <QApplication>
#include <QJsonDocument>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

// Stands in for the profile screen that opens the form: it counts its reloads.
class StubProfileScreen final : public Screen, public QXReloadable
{
public:
    StubProfileScreen() { setTitle(QStringLiteral("个人资料")); }
    void reload() override { ++reloads; }
    int reloads = 0;
};

// The member 1001 ("小明", signature "喜欢慢慢走", a man born 1988-05-20, tags
// "美食,旅行") on the own profile of a phone window, the session's tag choices
// "美食,旅行,电影,摄影", the app's styles, alert stack and compose panes, and a fake
// API server that answers the profile update with the updated user.
class ProfileEditingTest : public OverlayTest
{
protected:
    static inline const QString kToken = QStringLiteral("token-a");
    static inline const QString kUpdatePath = QStringLiteral("users/1001.cn.json");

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
        installPublishing();
        auto first = std::make_unique<StubProfileScreen>();
        m_profile = first.get();
        m_stack = new NavigationStack(std::move(first));
        m_window.setRootScreen(m_stack);
        QApplication::setActiveWindow(&m_window);

        ASSERT_TRUE(m_server.listen());
        const QString base = m_server.baseUrl();
        QXBaseRequestHandler::setBaseUrlProvider([base] { return base; });
        m_server.route("PUT", kUpdatePath, [](const FakeServerRequest& request) {
            return FakeServerReply::json(QJsonDocument(updatedUser(request)).toJson());
        });
        setDefaultTags(QStringLiteral("美食,旅行,电影,摄影"));
        signInMember();
        QXBroadcasts::kProfileUpdate.observeAny(&m_observer, [this] { ++m_profileUpdates; });
    }

    void TearDown() override
    {
        QXAlertViewManager::sharedAlertViewManager()->cleanupAllViews();
        settle();
        QXBaseRequestHandler::setBaseUrlProvider({});
        OverlayTest::TearDown();
        QXNavigationStyle::uninstall();
        QXDefaultStyleSheet::removeCategoriesForTests();
    }

    static void signInMember()
    {
        AppAccount& account = AppAccount::account();
        account.setType(QXAccountTypeOwn);
        account.setId(1001);
        account.setAccessId(QStringLiteral("demo@duv.local"));
        account.setAccessToken(QStringLiteral("secret1"));
        account.setBackendToken(kToken);
        account.setNickname(QStringLiteral("小明"));
        account.setSignature(QStringLiteral("喜欢慢慢走"));
        account.setGender(1);
        account.setBirthday(QDateTime(QDate(1988, 5, 20), QTime(0, 0)));
        account.setTags(QStringLiteral("美食,旅行"));
        account.saveAccount();
    }

    static void setDefaultTags(const QString& tags)
    {
        AppContext::context().updateWithDictionary({ { QStringLiteral("client"),
            QJsonObject { { QStringLiteral("defaultTags"), tags } } } });
    }

    // The member as the server holds it after the update: the account's fields with
    // the sent ones over them.
    static QJsonObject updatedUser(const FakeServerRequest& request)
    {
        const AppAccount& account = AppAccount::account();
        QJsonObject user { { "id", 1001 }, { "nickname", account.nickname() },
            { "signature", account.signature() }, { "gender", account.gender() },
            { "birthday", account.birthday().date().toString(Qt::ISODate) },
            { "tags", account.tags() } };
        const QJsonObject sent = request.jsonBody().value(u"user").toObject();
        for (auto it = sent.begin(); it != sent.end(); ++it)
            user.insert(it.key(), it.key() == u"gender" ? QJsonValue(it->toString().toInt()) : *it);
        return user;
    }

    /// Pushes the form over the profile, as the profile's "修改资料" does.
    ProfileUpdateViewController* openForm()
    {
        m_form = new ProfileUpdateViewController(m_profile);
        m_stack->push(std::unique_ptr<Screen>(m_form), false);
        settle();
        return m_form;
    }

    [[nodiscard]] Screen* topScreen() const { return m_stack->topScreen(); }
    [[nodiscard]] bool isFormOnTop() const { return m_form && topScreen() == m_form; }

    /// A finger on the text (a row, a segment, a picker row).
    void tap(const QString& text)
    {
        const DriverResult result = m_driver->tap(text);
        ASSERT_TRUE(result.ok) << qPrintable(result.message);
        settle();
    }

    /// Opens the editor of the form's row `caption` and returns it.
    template <class Editor> Editor* openEditor(const QString& caption)
    {
        tap(caption);
        // The push slides; let it end.
        EXPECT_TRUE(QTest::qWaitFor([this] { return !m_stack->isTransitioning(); }, 3000));
        settle();
        auto* editor = dynamic_cast<Editor*>(topScreen());
        EXPECT_NE(editor, nullptr) << qPrintable(caption);
        return editor;
    }

    /// "确认" of the screen (the form or an editor).
    static void confirm(Screen* screen)
    {
        auto* button = qobject_cast<QXBarButtonItem*>(screen->rightBarItem());
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->kind(), QXBarButtonKindSave);
        button->trigger();
        settle();
    }

    /// The form's row values, "caption=value" in row order.
    [[nodiscard]] QStringList formRows() const
    {
        QStringList rows;
        TableDataSource* source = m_form->dataSource();
        for (int row = 0; row < source->numberOfRowsInSection(0); ++row) {
            const auto* item = dynamic_cast<const QXTableCaptionItem*>(
                source->objectForRowAtIndexPath(IndexPath { 0, row }).get());
            rows.append(item ? item->caption() + u'=' + item->content() : QStringLiteral("?"));
        }
        return rows;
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

    /// Answers the alert on top with "确定".
    void answerAlert()
    {
        ASSERT_TRUE(runLine(QStringLiteral("alert 确定")).ok);
        settle();
    }

    /// Waits until no loading indicator is on top.
    void waitForAnswer()
    {
        EXPECT_TRUE(QTest::qWaitFor(
            [this] {
                const QXUserRequestHandler* handler = m_form ? m_form->requestHandler() : nullptr;
                return !handler || !handler->hasRequestsInFlight();
            },
            8000));
        settle();
    }

    /// Sends an update of its own and waits for the answer: one the form sent before
    /// has been answered by then. Returns how many requests came before it.
    [[nodiscard]] qsizetype requestsBeforeALaterOne()
    {
        const bool answered = waitForALaterReply(QUrl(m_server.baseUrl() + kUpdatePath), "PUT");
        EXPECT_TRUE(answered);
        return m_server.requestCount() - 1;
    }

    /// The "user" object of the last request.
    [[nodiscard]] QJsonObject sentUser() const
    {
        return m_server.lastRequest().jsonBody().value(u"user").toObject();
    }

    QTemporaryDir m_dir;
    FakeServer m_server;
    NavigationStack* m_stack = nullptr;
    StubProfileScreen* m_profile = nullptr;
    QPointer<ProfileUpdateViewController> m_form;
    QObject m_observer;
    int m_profileUpdates = 0;
};
