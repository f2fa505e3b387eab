/*
 * Tests the text-message invitation composer: its fixed text, how the friends-add message route
 * opens it, and how each way of ending it closes it. The fixture makes a navigation stack the
 * window's root, so the composer can be presented modally over it. openRoute then opens the route
 * and returns the top screen of the modal stack, or null when nothing was presented. The shared
 * carrier records sent messages, and tests switch its canSend and fail flags. Listener counts
 * delegate calls so the endings can be told apart.
 */
#include "people/addfriends/MessageInvitationViewController.h"
#include "tests/people/addfriends/AddFriendsTestSupport.h"

using namespace addfriendstest;

namespace {

class Listener final : public MessageInvitationDelegate
{
public:
    // Counts each call; the ending test expects one for a sent message and none for a failed or
    // cancelled one.
    void didFinishSendMessage() override { ++sent; }
    int sent = 0;
};

class MessageInvitationTest : public AddFriendsScreenTest
{
protected:
    // A plain first screen for the composers to come up over.
    void showRoot()
    {
        stack = new NavigationStack(std::make_unique<Screen>());
        root = stack->rootScreen();
        window->setRootScreen(stack);
        window->makeKeyAndVisible();
        // Lets queued events run so the root is shown before any composer is presented over it.
        QCoreApplication::processEvents();
    }

    MessageInvitationViewController* openRoute()
    {
        showRoot();
        AppMap::map()->openUrl(QStringLiteral("qx://user/me/friends/add/message"), false);
        QCoreApplication::processEvents();
        // A null modal stack means the route presented nothing, as on a device that cannot send
        // text; otherwise the cast gives null for any other top screen.
        NavigationStack* modal = ModalPresenter::forWindow(window.get())->topStack();
        return modal ? qobject_cast<MessageInvitationViewController*>(modal->topScreen()) : nullptr;
    }
};

} // namespace

TEST(MessageInvitationTextTest, TheNameGoesInAsItIsAndTheLinkEndsTheText)
{
    // Curly quotes and a line break in the name check that it is placed verbatim between the quote
    // marks, not escaped or trimmed.
    const QString name = QStringLiteral("“引号”\n换行");
    const QString text = MessageInvitationViewController::invitationText(name);
    EXPECT_EQ(text,
        QStringLiteral("我在玩“duv”, 传说中最纯净的陌生人交友软件, 我是“") + name
            + QStringLiteral("”\n记得来加我，下载duv:")
            + MessageInvitationViewController::kDownloadLink);
}

TEST_F(MessageInvitationTest, TheRouteOpensAComposerWithoutRecipients)
{
    AppAccount::account().setNickname(QStringLiteral("小演"));
    MessageInvitationViewController* composer = openRoute();
    ASSERT_NE(composer, nullptr);
    EXPECT_TRUE(composer->recipients().isEmpty());
    EXPECT_EQ(
        composer->body(), MessageInvitationViewController::invitationText(QStringLiteral("小演")));
    EXPECT_FALSE(composer->sendButton()->isEnabled()) << "nobody to send to yet";
    composer->setRecipients({ QStringLiteral("13612345678") });
    composer->send();
    // The composer is expected to dismiss itself after sending; the carrier's record is read only
    // once the presenter is empty.
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return ModalPresenter::forWindow(window.get())->isEmpty(); }, 5000));
    ASSERT_EQ(carrier.sent.size(), 1);
    EXPECT_EQ(carrier.sent.first().recipients, (QStringList { QStringLiteral("13612345678") }));
}

TEST_F(MessageInvitationTest, OnADeviceThatCannotSendTextTheRouteOnlySaysSo)
{
    carrier.canSend = false;
    EXPECT_EQ(openRoute(), nullptr);
    EXPECT_TRUE(waitForAlert(QStringLiteral("注意!|您的设备不支持发送文字信息！")));
}

TEST_F(MessageInvitationTest, OnlyASentMessageIsToldAndEveryEndingCloses)
{
    struct Case
    {
        const char* name;
        bool fail;
        bool cancel;
        int told;
    };
    // Only the plain send expects the delegate to be told once; failing and cancelling expect
    // zero, yet all three must close.
    const Case cases[] = { { "sent", false, false, 1 }, { "failed", true, false, 0 },
        { "cancelled", false, true, 0 } };
    showRoot();
    for (const Case& c : cases) {
        carrier.fail = c.fail;
        // A fresh listener per round keeps each count separate; the wait for the presenter to
        // empty ends the round before it goes out of scope.
        Listener listener;
        auto* composer = new MessageInvitationViewController(
            QStringLiteral("小演"), { QStringLiteral("136") });
        composer->setMessageDelegate(&listener);
        // The presenter takes ownership through the unique_ptr, and no animation is requested.
        ModalPresenter::forWindow(window.get())
            ->present(std::unique_ptr<Screen>(composer), { .animated = false });
        if (c.cancel)
            composer->cancel();
        else
            composer->send();
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return ModalPresenter::forWindow(window.get())->isEmpty(); }, 5000))
            << c.name;
        EXPECT_EQ(listener.sent, c.told) << c.name;
    }
}
