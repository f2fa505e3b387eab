/*
 * Tests the system message screen built from one notice. A helper fills the notice with a fixed
 * sender, comment body, entity body, source and a time three minutes back, and a menu fixture
 * pushes the screen onto the current stack. The layout cases derive every expected frame from
 * SysMessageView::textHeight at size 14 and width 240, so the test and the screen use one measure.
 * The other tests check the header's sender name, link, and time-and-source line. They also check
 * that the avatar opens the profile screen registered for the sender's id, and that reply opens
 * feedback.
 */
#include "messaging/notify/SystemMessageViewController.h"

#include "core/model/QXComment.h"
#include "core/model/QXEntity.h"
#include "core/model/QXUser.h"
#include "core/model/QXUtilities.h"
#include "messaging/notify/OriginalBodyView.h"
#include "messaging/notify/SysMessageView.h"
#include "platform/framework/StyledButton.h"
#include "platform/kit/Label.h"
#include "shell/style/QXConatinerButton.h"
#include "shell/widgets/QXLinkLabel.h"
#include "tests/shell/MenuTestSupport.h"

namespace {

// The message becomes the comment body and the question the entity body; an empty question is what
// makes the screen omit the original-body panel.
QXNotifyPtr notice(const QString& message, const QString& question)
{
    auto sender = std::make_shared<QXUser>();
    sender->setId(10);
    sender->setNickname(QStringLiteral("duv小秘书"));
    sender->setGender(1);
    auto comment = std::make_shared<QXComment>();
    comment->setBody(message);
    auto entity = std::make_shared<QXEntity>();
    entity->setBody(question);
    auto inform = std::make_shared<QXNotify>();
    inform->setId(77);
    inform->setSender(sender);
    inform->setComment(comment);
    inform->setEntity(entity);
    inform->setSource(1);
    // Three minutes in the past gives the bottom label a relative time; the test builds the
    // expected text with the same formatter rather than fixing its wording.
    inform->setTime(QDateTime::currentDateTime().addSecs(-180));
    return inform;
}

class SystemMessageTest : public MenuTestFixture
{
protected:
    // Opens the main screen first, then pushes without animation and settles, so the screen is
    // laid out and on top before it is returned. The stack owns the screen through the unique_ptr;
    // the returned pointer is only borrowed.
    SystemMessageViewController* open(const QXNotifyPtr& inform)
    {
        openMain();
        auto* screen = new SystemMessageViewController(inform);
        AppMap::map()->navigator()->currentStack()->push(std::unique_ptr<Screen>(screen), false);
        settle();
        return screen;
    }

    static void tap(QWidget* widget)
    {
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
        // Processing events after the click lets work queued by the tap run before the caller
        // looks at the result.
        QCoreApplication::processEvents();
    }
};

struct LayoutCase
{
    const char* message;
    const char* question;
};

} // namespace

TEST_F(SystemMessageTest, PanelsStackByTheirTextsAndTheReplyFollows)
{
    const QString longText
        = QStringLiteral("感谢你的反馈，我们已经修复了这个问题，新版本会在下周上线，"
                         "届时请更新后再试一次。如果还有问题，欢迎随时告诉我们。");
    // Three rows: a message only, a message with a question, and both empty, which still yields a
    // header sized from the empty text's height.
    const LayoutCase cases[] = {
        { "你好，欢迎来到duv！", "" },
        { "你好，欢迎来到duv！", "为什么我的照片传不上去？" },
        { "", "" },
    };
    for (const LayoutCase& c : cases) {
        SystemMessageViewController screen(
            notice(QString::fromUtf8(c.message), QString::fromUtf8(c.question)));
        screen.loadViewIfNeeded();
        SCOPED_TRACE(c.question);
        SysMessageView* head = screen.sysMessageView();
        const int text = SysMessageView::textHeight(QString::fromUtf8(c.message), 14, 240);
        // Worked frame: the header is text + 60 tall; the description sits at x 70 and y 35 with
        // width 240, ending at 310 inside the 320 width; the info line starts 5 below it.
        EXPECT_EQ(head->geometry(), QRect(0, 0, 320, text + 60));
        EXPECT_EQ(head->descriptionLabel()->geometry(), QRect(70, 35, 240, text));
        EXPECT_EQ(head->bottomInfoLabel()->geometry().top(), 35 + text + 5);
        int bottom = text + 60;
        // Testing the first character of the C string treats an empty question as no question, the
        // case where the panel must be null.
        if (*c.question) {
            ASSERT_NE(screen.originalBodyView(), nullptr);
            const int body = SysMessageView::textHeight(QString::fromUtf8(c.question), 14, 240);
            // The original body sits directly under the header at body + 30 tall, and bottom
            // advances so the reply button goes under whichever panel is last.
            EXPECT_EQ(screen.originalBodyView()->geometry(), QRect(0, bottom, 320, body + 30));
            EXPECT_EQ(
                screen.originalBodyView()->originalTitle()->text(), QStringLiteral("您提交的问题"));
            bottom += body + 30;
        } else {
            EXPECT_EQ(screen.originalBodyView(), nullptr);
        }
        EXPECT_EQ(screen.replyButton()->geometry(), QRect(70, bottom, 240, 30));
        EXPECT_EQ(screen.replyButton()->title(), QStringLiteral("回复"));
    }

    // A long text wraps within the screen and the panel grows with it.
    SystemMessageViewController screen(notice(longText, longText));
    screen.loadViewIfNeeded();
    const int lines = SysMessageView::textHeight(longText, 14, 240);
    // More than three lines' worth of size 14 proves the long text wrapped instead of staying on
    // one line.
    EXPECT_GT(lines, 3 * 14);
    // A right edge of 319 is the last pixel column of the 320-wide screen, so the wrapped body is
    // not cut off.
    EXPECT_LE(screen.originalBodyView()->originalBody()->geometry().right(), 319) << "nothing cut";
}

TEST_F(SystemMessageTest, ShowsWhoSentItWhenAndFromWhere)
{
    SystemMessageViewController* screen = open(notice(QStringLiteral("你好"), QString()));
    EXPECT_EQ(screen->title(), QStringLiteral("系统消息"));
    SysMessageView* head = screen->sysMessageView();
    EXPECT_EQ(head->nameLabel()->label()->text(), QStringLiteral("duv小秘书"));
    EXPECT_EQ(head->nameLabel()->url(), QStringLiteral("qx://user/10"));
    EXPECT_EQ(head->descriptionLabel()->text(), QStringLiteral("你好"));
    EXPECT_EQ(head->bottomInfoLabel()->text(),
        QXUtilities::formatedStringSinceDate(screen->systemInform()->time()) + QLatin1Char(' ')
            + QXUtilities::formaterSourceString(1));
    EXPECT_FALSE(head->bottomInfoLabel()->text().contains(QStringLiteral("null")));
}

TEST_F(SystemMessageTest, TheAvatarOpensTheSenderAndReplyOpensFeedback)
{
    // Registers a profile screen for that name and selector whose title carries the id it was
    // built with, so the pushed screen's title shows which id the avatar passed.
    AppMap::map()->registerScreen(QStringLiteral("ProfileViewController"),
        QStringLiteral("initWithUserId:"), [](qint64 id) -> std::unique_ptr<Screen> {
            return std::make_unique<StandInScreen>(QStringLiteral("用户%1").arg(id));
        });
    SystemMessageViewController* screen = open(notice(QStringLiteral("你好"), QString()));
    NavigationStack* stack = screen->navigationStack();

    tap(screen->sysMessageView()->avatarButton());
    settle();
    // The sender's id is 10, set in notice(), so this title proves the avatar passed the sender's
    // id.
    EXPECT_EQ(stack->topScreen()->title(), QStringLiteral("用户10"));
    // Popping without animation returns to the message screen before the reply button is tapped.
    stack->pop(false);
    settle();

    tap(screen->replyButton());
    settle();
    // ASSERT stops here if nothing was pushed, so the inherits check never runs on the message
    // screen itself.
    ASSERT_NE(stack->topScreen(), screen);
    EXPECT_TRUE(stack->topScreen()->inherits("QXFeedBackViewController"));
}
