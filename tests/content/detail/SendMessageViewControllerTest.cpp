/*
 * Tests the text-message composer screen: that it can't be made without a working sender, that it
 * carries a preset body with no recipients, and that a sent, failed or cancelled message each
 * dismiss it. The fixture builds a fresh navigation stack on the window and presents the composer
 * modally through the window's ModalPresenter. `isPresented` reads that same presenter, so it
 * means something only after `present`. The `carrier` fake decides through its flags whether
 * creation and sending succeed, and records what reached it.
 */
#include "content/detail/SendMessageViewController.h"

#include "platform/kit/ModalPresenter.h"
#include "tests/content/square/ContentScreenFixture.h"
#include "tests/support/FakeTextMessageSender.h"

#include <QLineEdit>
#include <QPointer>

namespace {

class SendMessageViewControllerTest : public contenttest::ContentScreenFixture
{
protected:
    // Presents a composer with `message` over a plain screen; null when none can be made.
    SendMessageViewController* present(const QString& message)
    {
        // Each call builds a new stack and root, so a loop can present again after the last
        // composer has gone.
        stack = new NavigationStack(std::make_unique<Screen>());
        root = stack->rootScreen();
        window->setRootScreen(stack);
        window->makeKeyAndVisible();
        // `create` gives null when no sender can send; `present` then returns null and nothing is
        // presented.
        std::unique_ptr<SendMessageViewController> made = SendMessageViewController::create();
        if (!made)
            return nullptr;
        // The raw pointer is taken before ownership moves to the presenter, and it stays valid
        // only while the presenter keeps the composer.
        SendMessageViewController* composer = made.get();
        composer->setMessage(message);
        ModalPresenter::forWindow(window.get())->present(std::move(made), { false, {} });
        // Lets the modal presentation settle so that `isPresented` reports it at once.
        QCoreApplication::processEvents();
        return composer;
    }

    [[nodiscard]] bool isPresented() const
    {
        // True while any stack is presented modally on this window, not only the composer.
        return ModalPresenter::forWindow(window.get())->topStack() != nullptr;
    }

    // Each test sets this fake's `canSend` and `fail` flags and reads `sent` for the messages that
    // reached it.
    FakeTextMessageSender carrier;
};

TEST_F(SendMessageViewControllerTest, NoComposerWhereNoTextCanBeSent)
{
    // There are two ways to get no composer: a sender that says it cannot send, and no sender
    // registered at all.
    carrier.canSend = false;
    EXPECT_EQ(SendMessageViewController::create(), nullptr);
    MessageComposer::setSender(nullptr);
    EXPECT_EQ(SendMessageViewController::create(), nullptr);
}

TEST_F(SendMessageViewControllerTest, CarriesThePresetMessageWithoutRecipients)
{
    SendMessageViewController* composer = present(
        QStringLiteral("来自duv心情分享:hi\n 下载duv:") + SendMessageViewController::kDownloadLink);
    ASSERT_NE(composer, nullptr);
    EXPECT_EQ(composer->body(),
        QStringLiteral("来自duv心情分享:hi\n 下载duv:") + SendMessageViewController::kDownloadLink);
    EXPECT_TRUE(composer->recipients().isEmpty());
    EXPECT_TRUE(isPresented());
}

// However the composer ends, it leaves by itself; only a sent one reached the carrier.
TEST_F(SendMessageViewControllerTest, ClosesItselfWhateverTheEnd)
{
    const struct
    {
        const char* name;
        bool fail;
        bool cancel;
        int sent;
    } cases[] {
        { "sent", false, false, 1 },
        { "failed", true, false, 0 },
        { "cancelled", false, true, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // `sent` is cleared and `fail` is set on every pass, so nothing from one case carries into
        // the next.
        carrier.sent.clear();
        carrier.fail = c.fail;
        // The QPointer turns null once the composer is destroyed, and the wait on the later line
        // depends on that.
        QPointer<SendMessageViewController> composer = present(QStringLiteral("看看这张照片"));
        ASSERT_TRUE(composer);
        composer->recipientsField()->setText(QStringLiteral("13800000000"));
        if (c.cancel)
            composer->cancel();
        else
            composer->send();
        // Dismissal can finish only after several event-loop turns, so the test polls for up to
        // 3000 ms rather than checking once.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !isPresented(); }, 3000));
        EXPECT_TRUE(QTest::qWaitFor([&] { return composer.isNull(); }, 3000));
        ASSERT_EQ(carrier.sent.size(), c.sent);
        if (c.sent) {
            EXPECT_EQ(carrier.sent.first().body, QStringLiteral("看看这张照片"));
            EXPECT_EQ(carrier.sent.first().recipients, QStringList { "13800000000" });
        }
    }
}

} // namespace
