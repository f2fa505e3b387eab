/*
 * Tests MenuPostController, the menu's post composer, on PublishScreenTest's fake server, stack
 * and alert reader. openMenuPost opens a composer of a post type and keeps it in m_screen, so
 * tapDone and tapCancel act on it. Two parameterised suites check refusals made before any request
 * and server failures that keep what was written. The other tests cover the loading indicator
 * around a publish, a reply that outlasts the indicator's own timeout, and trimming that matches
 * MediaComposeController. They also cover landing on a refreshed feed after publishing from
 * another destination, a photo sent with no text, and the confirmation on cancel.
 */
#include "publishing/publish/MenuPostController.h"

#include "core/navigation/AppMap.h"
#include "platform/kit/FakeClock.h"
#include "publishing/publish/MediaComposeController.h"
#include "publishing/publish/PublishScreenTestSupport.h"
#include "shell/base/QXReloadable.h"
#include "shell/menu/InstallShellMenu.h"
#include "shell/tabs/QXTabBarController.h"
#include "support/TricklingHttpServer.h"

namespace {

class MenuPostControllerTest : public PublishScreenTest
{
protected:
    MenuPostController* openMenuPost(int type)
    {
        m_screen = open(new MenuPostController(nullptr, type));
        return m_screen;
    }

    void tapDone() { PublishScreenTest::tapDone(m_screen); }
    void tapCancel() { PublishScreenTest::tapCancel(m_screen); }

    // A QPointer, so it reads null once the stack deletes the screen.
    QPointer<MenuPostController> m_screen;
};

// photo means a photo is chosen before the composer opens; alert is the expected message after the
// alert's title.
struct CheckCase
{
    const char* name;
    int type;
    QString text;
    bool photo;
    const char* alert;
};

// Lets gtest print a case by its name.
void PrintTo(const CheckCase& c, std::ostream* os)
{
    *os << c.name;
}

class MenuPostCheckTest : public MenuPostControllerTest,
                          public ::testing::WithParamInterface<CheckCase>
{
};

TEST_P(MenuPostCheckTest, RefusesBeforeSendingAndKeepsTheScreen)
{
    const CheckCase& c = GetParam();
    if (c.photo)
        choosePhoto();
    MenuPostController* screen = openMenuPost(c.type);
    screen->setText(c.text);
    tapDone();
    // topAlert reports an alert as "title|message".
    EXPECT_EQ(topAlert(), QStringLiteral("注意!|") + QString::fromUtf8(c.alert));
    // A refusal sends nothing and keeps both the screen and its text.
    EXPECT_EQ(m_server.requestCount(), 0);
    EXPECT_EQ(m_stack->topScreen(), screen);
    EXPECT_EQ(screen->text(), c.text);
}

// Mood and photo texts are refused at 141 characters, event texts at 301. 141 characters pass the
// event's length check but fail for the missing event pane.
INSTANTIATE_TEST_SUITE_P(Checks, MenuPostCheckTest,
    ::testing::Values(CheckCase { "EmptyMood", QXPostTypeMood, QString(), false, "文字不能为空" },
        // Blanks alone are no text.
        CheckCase { "MoodOfBlanks", QXPostTypeMood, QStringLiteral(" \t "), false, "文字不能为空" },
        CheckCase { "LongMood", QXPostTypeMood, QString(141, u'字'), false, "字数超过限制" },
        CheckCase { "EmptyEvent", QXPostTypeEvent, QString(), false, "文字不能为空" },
        CheckCase { "LongEvent", QXPostTypeEvent, QString(301, u'字'), false, "字数超过限制" },
        // 141 characters are fine for an event, which still needs its time and place.
        CheckCase { "EventWithoutItsPane", QXPostTypeEvent, QString(141, u'字'), false,
            "发布活动条件不足" },
        CheckCase { "PhotoWithoutPhoto", QXPostTypePhoto, QString(), false, "请选择照片" },
        CheckCase { "LongPhotoText", QXPostTypePhoto, QString(141, u'字'), true, "字数超过限制" }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MenuPostControllerTest, MoodIsPublishedBehindTheLoadingIndicatorThatEndsWithIt)
{
    // "**" matches any POST path. The 300 ms delay keeps the publish running while the second tap
    // comes.
    m_server.route("POST", QStringLiteral("**"), [](const FakeServerRequest&) {
        FakeServerReply reply = FakeServerReply::json(R"({"id":7001})");
        reply.delayMs = 300;
        return reply;
    });
    MenuPostController* screen = openMenuPost(QXPostTypeMood);
    EXPECT_EQ(screen->title(), QStringLiteral("发布"));
    screen->setText(QStringLiteral("  今天不错 \t"));
    tapDone();
    // The indicator shows as soon as the tap is handled.
    EXPECT_EQ(topAlert(), QStringLiteral("loading|正在发布..."));
    // A second tap while it runs sends nothing more.
    tapDone();
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_stack->topScreen() != screen; }, 5000));
    EXPECT_EQ(m_server.requestCount(), 1);
    const FakeServerRequest sent = m_server.lastRequest();
    EXPECT_EQ(sent.apiPath, QStringLiteral("users/1001/emotions.cn.json"));
    // Spaces and tabs are trimmed from both ends of the text that is sent.
    EXPECT_EQ(sent.jsonBody(),
        QJsonObject({ { "medium", QJsonObject({ { "description", "今天不错" } }) } }));
    settle();
    EXPECT_EQ(topAlert(), QString());
}

// The reply keeps coming for longer than a loading indicator waits on its own: the
// member sees the post under way, then its success, never a failure in between.
TEST_F(MenuPostControllerTest, AMoodWhoseReplyTricklesInPastTheIndicatorsWaitIsNoFailure)
{
    // The body stays incomplete until finish is called, so the reply goes on for as long as the
    // test wants.
    TricklingHttpServer trickle(20, R"({"id":7001)");
    ASSERT_TRUE(trickle.listen(QHostAddress::LocalHost));
    const QString base = trickle.baseUrl();
    // Sends every request to the trickling server instead of the fixture's server.
    QXBaseRequestHandler::setBaseUrlProvider([base] { return base; });
    FakeClock clock;
    MenuPostController* screen = openMenuPost(QXPostTypeMood);
    screen->setText(QStringLiteral("今天不错"));
    tapDone();
    ASSERT_EQ(topAlert(), QStringLiteral("loading|正在发布..."));
    // More than 20 bytes out means the reply is under way.
    ASSERT_TRUE(QTest::qWaitFor([&] { return trickle.bytesSent() > 20; }, 5000))
        << "the reply is on its way";

    // Jumps 15 s past the indicator's own timeout. The indicator and the screen must both stay
    // while the reply is still coming.
    clock.advance(QXAlertViewManager::kLoadingTimeoutMs + 15000);
    settle();
    EXPECT_EQ(topAlert(), QStringLiteral("loading|正在发布..."));
    EXPECT_EQ(m_stack->topScreen(), screen);

    const qint64 sent = trickle.bytesSent();
    // Bytes still arrive after the jump, so the request is still alive when it is finished.
    ASSERT_TRUE(QTest::qWaitFor([&] { return trickle.bytesSent() > sent; }, 5000));
    trickle.finish();
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_stack->topScreen() != screen; }, 5000));
    settle();
    EXPECT_EQ(topAlert(), QString());
}

// The menu's composer trims only spaces and tabs: line breaks are text, so a mood of
// nothing but line breaks goes out, and so do the line breaks at the ends of another.
TEST_F(MenuPostControllerTest, LineBreaksAreTextAndArePublished)
{
    m_server.route("POST", QStringLiteral("**"), FakeServerReply::json(R"({"id":7001})"));
    const struct
    {
        QString typed;
        QString sent;
    } cases[] {
        { QStringLiteral("\n \n\t"), QStringLiteral("\n \n") },
        { QStringLiteral(" \t今天不错\n"), QStringLiteral("今天不错\n") },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sent.toStdString());
        // Cleared per case, so the count of 1 belongs to this case.
        m_server.clearRequests();
        MenuPostController* screen = openMenuPost(QXPostTypeMood);
        screen->setText(c.typed);
        tapDone();
        ASSERT_TRUE(QTest::qWaitFor([&] { return m_server.requestCount() == 1; }, 5000))
            << topAlert().toStdString();
        EXPECT_EQ(m_server.lastRequest().jsonBody(),
            QJsonObject({ { "medium", QJsonObject({ { "description", c.sent } }) } }));
        ASSERT_TRUE(QTest::qWaitFor([&] { return m_stack->topScreen() != screen; }, 5000));
        settle();
    }
}

// A full-width input method types U+3000 for a space. The menu's composer trims it as
// every composer does (only its line breaks are text): alone it is no text, in front
// of a mood it is no indent, and a screen holding nothing else has nothing to lose.
TEST_F(MenuPostControllerTest, FullWidthSpacesAreBlanksAsInTheOtherComposers)
{
    const QString fullWidth(QChar(0x3000));
    MenuPostController* screen = openMenuPost(QXPostTypeMood);
    // Typed through the driver as a member would type it, not set directly.
    ASSERT_TRUE(m_driver->type(fullWidth).ok);
    ASSERT_EQ(screen->text(), fullWidth);
    tapDone();
    EXPECT_EQ(topAlert(), QStringLiteral("注意!|文字不能为空"));
    EXPECT_EQ(m_server.requestCount(), 0);
    // Dismisses the refusal before cancelling.
    ASSERT_TRUE(runLine(QStringLiteral("alert 确定")).ok);
    settle();
    tapCancel();
    EXPECT_EQ(topAlert(), QString()) << "nothing written, nothing to confirm";
    EXPECT_NE(m_stack->topScreen(), screen);

    // The same mood from the menu and from the feelings list's "发布心情".
    const std::function<QXPublishController*()> composers[] = {
        [] { return new MenuPostController(nullptr, QXPostTypeMood); },
        [] { return new MediaComposeController(QXPostTypeMood); },
    };
    for (const auto& make : composers) {
        m_server.clearRequests();
        QXPublishController* composer = open(make());
        SCOPED_TRACE(composer->metaObject()->className());
        // The two leading full-width spaces are trimmed, leaving no indent.
        ASSERT_TRUE(m_driver->type(fullWidth + fullWidth + QStringLiteral("今天下雨了")).ok);
        PublishScreenTest::tapDone(composer);
        ASSERT_TRUE(QTest::qWaitFor([&] { return m_server.requestCount() == 1; }, 5000))
            << topAlert().toStdString();
        EXPECT_EQ(m_server.lastRequest().jsonBody(),
            QJsonObject({ { "medium", QJsonObject({ { "description", "今天下雨了" } }) } }));
        ASSERT_TRUE(QTest::qWaitFor([&] { return m_stack->topScreen() != composer; }, 5000));
        settle();
    }
}

// A feed tab that counts how often it loads again.
class CountingTab final : public Screen, public QXReloadable
{
public:
    void reload() override { ++reloads; }
    int reloads = 0;
};

// The feed's switch screen with three counting tabs.
class FeedStandIn final : public QXTabBarController
{
public:
    FeedStandIn()
    {
        setViewControllers({ new CountingTab, new CountingTab, new CountingTab });
        setSelectedIndex(2);
    }
    [[nodiscard]] CountingTab* tab(int index) const
    {
        // Each tab is a CountingTab, as the constructor sets them.
        return static_cast<CountingTab*>(viewControllers().at(index));
    }
};

TEST_F(MenuPostControllerTest, AMoodPublishedOverAnotherDestinationLandsOnTheRefreshedFeed)
{
    auto* feed = new FeedStandIn;
    installShellMenu();
    AppMap::map()->loadMap();
    // The factory ignores its argument and hands over the one feed the test keeps a pointer to.
    AppMap::map()->registerScreen(QStringLiteral("FeedSwitchController"),
        [feed](qint64) { return std::unique_ptr<Screen>(feed); });
    AppMap::map()->registerScreen(QStringLiteral("NearBySwitchViewController"),
        [](qint64) { return std::make_unique<Screen>(); });
    auto* main = new MenuViewController;
    // The stack is kept when it leaves the window, since the test makes it the root again at the
    // end.
    m_stack->setDeletesWhenRemoved(false);
    m_window.setRootScreen(main);
    settle();
    // The member is on 身边咕友, the feed left on its last tab.
    main->setSelectedIndex(4, false);
    ASSERT_EQ(main->selectedIndex(), 4);
    NavigationStack* nearby = main->centerController();
    // The composer is given the menu controller, which is switched to the feed after publishing.
    auto* screen = new MenuPostController(main, QXPostTypeMood);
    nearby->push(std::unique_ptr<Screen>(screen), false);
    settle();
    screen->setText(QStringLiteral("从身边咕友发的心情"));
    PublishScreenTest::tapDone(screen);

    ASSERT_TRUE(QTest::qWaitFor([&] { return feed->tab(0)->reloads > 0; }, 5000))
        << "the feed's first tab loads the new post";
    // After the publish the menu is on the feed with its panel closed. The feed is on its first
    // tab, which reloads once while the last tab never reloads.
    EXPECT_EQ(main->selectedIndex(), MenuViewController::kFeedIndex);
    EXPECT_EQ(main->panelState(), SidePanelContainer::PanelState::Closed);
    EXPECT_EQ(feed->selectedIndex(), 0);
    EXPECT_EQ(feed->tab(0)->reloads, 1);
    EXPECT_EQ(feed->tab(2)->reloads, 0);
    EXPECT_EQ(m_server.requestCount(), 1);
    // Restores the test stack as the window's root.
    m_window.setRootScreen(m_stack);
}

TEST_F(MenuPostControllerTest, PhotoAloneIsPublishedWithAnEmptyText)
{
    choosePhoto();
    openMenuPost(QXPostTypePhoto);
    tapDone();
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_server.requestCount() == 1; }, 5000));
    const FakeServerRequest sent = m_server.lastRequest();
    EXPECT_EQ(sent.apiPath, QStringLiteral("users/1001/photos.cn.json"));
    EXPECT_EQ(sent.jsonBody(),
        QJsonObject({ { "medium",
            QJsonObject(
                { { "description", "" }, { "data", "/9j/AAE=" }, { "mimeType", "jpg" } }) } }));
}

struct FailureCase
{
    const char* name;
    FakeServerReply reply;
    const char* alert;
};

void PrintTo(const FailureCase& c, std::ostream* os)
{
    *os << c.name;
}

class MenuPostFailureTest : public MenuPostControllerTest,
                            public ::testing::WithParamInterface<FailureCase>
{
};

TEST_P(MenuPostFailureTest, SaysWhyAndKeepsWhatWasWritten)
{
    const FailureCase& c = GetParam();
    m_server.route("POST", QStringLiteral("**"), c.reply);
    MenuPostController* screen = openMenuPost(QXPostTypeMood);
    screen->setText(QStringLiteral("再试一次"));
    tapDone();
    waitForAnswer();
    EXPECT_EQ(topAlert(), QString::fromUtf8(c.alert));
    // Only the failure alert remains; the loading indicator is not left under it.
    EXPECT_EQ(QXAlertViewManager::sharedAlertViewManager()->count(), 1);
    EXPECT_EQ(m_stack->topScreen(), screen);
    EXPECT_EQ(screen->text(), QStringLiteral("再试一次"));
}

// A 400 with code 2024 gets its own message, and an empty 304 reads as maintenance. A 403 and a
// reply that is not the created mood both get the generic failure message.
INSTANTIATE_TEST_SUITE_P(Failures, MenuPostFailureTest,
    ::testing::Values(
        FailureCase { "Banned", FakeServerReply::error(400, 2024), "发布失败|该账户已被禁止使用" },
        FailureCase {
            "Maintenance", FakeServerReply::json("", 304), "注意！|服务器正在维护，请稍后重试!" },
        FailureCase {
            "Refused", FakeServerReply::error(403, 403), "发布失败|服务器或网络异常,请稍侯重试" },
        FailureCase { "NotTheCreatedMood", FakeServerReply::json("[]"),
            "发布失败|服务器或网络异常,请稍侯重试" }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MenuPostControllerTest, CancelAsksOnlyWhenSomethingWasWritten)
{
    MenuPostController* screen = openMenuPost(QXPostTypeMood);
    screen->setText(QStringLiteral(" \t "));
    // Blanks count as nothing written, so cancel leaves without asking.
    tapCancel();
    EXPECT_NE(m_stack->topScreen(), screen);
    EXPECT_EQ(topAlert(), QString());

    screen = openMenuPost(QXPostTypeMood);
    screen->setText(QStringLiteral("写了一半"));
    tapCancel();
    EXPECT_EQ(topAlert(), QStringLiteral("确认|是否确定放弃发布?"));
    ASSERT_TRUE(runLine(QStringLiteral("alert 取消")).ok);
    settle();
    // Choosing cancel in the question keeps the screen and its text.
    EXPECT_EQ(m_stack->topScreen(), screen);
    EXPECT_EQ(screen->text(), QStringLiteral("写了一半"));
    tapCancel();
    ASSERT_TRUE(runLine(QStringLiteral("alert 确定")).ok);
    settle();
    EXPECT_NE(m_stack->topScreen(), screen);
    // Giving up sends nothing.
    EXPECT_EQ(m_server.requestCount(), 0);
}

} // namespace
