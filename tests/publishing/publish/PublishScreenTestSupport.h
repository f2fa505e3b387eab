#pragma once

#include "core/app/AppAccount.h"
#include "core/app/AppContext.h"
#include "platform/store/AppPaths.h"
#include "platform/store/SecretStore.h"
#include "platform/store/UserDefaults.h"
#include "publishing/ComposeTestSupport.h"
#include "publishing/compose/QXPhotoItem.h"
#include "shell/style/QXBarButtonItem.h"
#include "tools/fakeserver/FakeServer.h"

#include <QTemporaryDir>

// A pane slot with a fixed value, so a test needs no picker or event pane.
class FixedValuePane final : public QXViewController, public QXPostControllerDelegate
{
public:
    explicit FixedValuePane(QXPostItemPtr value)
        : m_value(std::move(value))
    { }
    QXPostItemPtr getSelectedValue() const override { return m_value; }

private:
    QXPostItemPtr m_value;
};

// Publish screens against the fixture server: a signed-in member 1001 whose every
// POST is answered with a created object unless a test routes otherwise.
class PublishScreenTest : public ComposeTest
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
        ComposeTest::SetUp();
        ASSERT_TRUE(m_server.listen());
        const QString base = m_server.baseUrl();
        QXBaseRequestHandler::setBaseUrlProvider([base] { return base; });
        AppAccount& account = AppAccount::account();
        account.setType(QXAccountTypeOwn);
        account.setId(1001);
        account.setBackendToken(QStringLiteral("token"));
        m_server.route("POST", QStringLiteral("**"), FakeServerReply::json(R"({"id":7001})"));
    }

    void TearDown() override
    {
        QXPostPaneRegistry::unregisterPane(QXPostPanePhoto);
        QXPostPaneRegistry::unregisterPane(QXPostPaneEvent);
        ComposeTest::TearDown();
        QXBaseRequestHandler::setBaseUrlProvider({});
    }

    /// The photo slot holds a chosen photo.
    static void choosePhoto()
    {
        QXPostPaneRegistry::registerPane(QXPostPanePhoto, [](QXPostController*) {
            return std::make_unique<FixedValuePane>(
                std::make_shared<QXPhotoItem>(QStringLiteral("/9j/AAE="), QStringLiteral("jpg")));
        });
    }

    /// The event slot holds `event` (its switch on).
    static void chooseEvent(const QXPostItemPtr& event)
    {
        QXPostPaneRegistry::registerPane(QXPostPaneEvent,
            [event](QXPostController*) { return std::make_unique<FixedValuePane>(event); });
    }

    /// Pushes `screen` and lets it settle.
    template <class T> T* open(T* screen)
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

    void tapBarItem(QWidget* item)
    {
        auto* button = qobject_cast<QXBarButtonItem*>(item);
        ASSERT_NE(button, nullptr);
        button->trigger();
        settle();
    }
    void tapDone(Screen* screen) { tapBarItem(screen->rightBarItem()); }
    void tapCancel(Screen* screen) { tapBarItem(screen->leftBarItem()); }

    /// Waits until no loading indicator is on top.
    void waitForAnswer()
    {
        ASSERT_TRUE(QTest::qWaitFor([&] { return !topAlert().startsWith(u"loading"); }, 8000));
        settle();
    }

    QTemporaryDir m_dir;
    FakeServer m_server;
};
