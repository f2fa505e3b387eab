/*
 * Drives the four publish composers through the shared publish-screen fixture. The tests cover
 * which combinations of text, photo and event raise which alert before anything is sent, and what
 * path and entity a post is sent under. They also cover which screen a successful publish returns
 * to and what it tells that screen, how server failures are reported and how cancel behaves.
 * StubScreen stands in for the screens below a composer and counts the reload and
 * showActivitiesList calls it gets. A final test makes the composers through AppMap by class name
 * and checks their type and character limit.
 */
#include "core/navigation/AppMap.h"
#include "publishing/event/QXEventItem.h"
#include "publishing/publish/ActivityComposeController.h"
#include "publishing/publish/MediaComposeController.h"
#include "publishing/publish/PublishScreenTestSupport.h"
#include "publishing/publish/QXShowsActivitiesList.h"
#include "publishing/publish/WallPostComposeController.h"
#include "shell/base/QXReloadable.h"
#include "shell/tabs/QXTabBarController.h"

namespace {

// The composers later screens push: the wall post, the event, and the media lists' mood
// and photo. Each is made as its opener makes it.
enum class Composer { WallPost, Activity, Mood, Photo };

// Builds each composer with the arguments its opener passes; the wall post's 2002 reappears in its
// sent path users/2002/doodles.cn.json. The return after the switch is reached only for a value
// outside the enum.
QXPublishController* make(Composer composer)
{
    switch (composer) {
    case Composer::WallPost:
        return new WallPostComposeController(2002);
    case Composer::Activity:
        return new ActivityComposeController;
    case Composer::Mood:
        return new MediaComposeController(QXPostTypeMood);
    case Composer::Photo:
        return new MediaComposeController(QXPostTypePhoto);
    }
    return nullptr;
}

// Indexes by the enum's ordinal, so the array must stay in the enum's order; it only labels
// SCOPED_TRACE output.
const char* nameOf(Composer composer)
{
    static const char* names[] = { "WallPost", "Activity", "Mood", "Photo" };
    return names[int(composer)];
}

// A complete event to hand to chooseEvent. Its start, 1 800 000 000 000 ms since the epoch, is the
// number ComposerSendTest expects back as startTime, and its end is one day later.
QXPostItemPtr someEvent()
{
    auto event = std::make_shared<QXEventItem>();
    event->remark = QStringLiteral("景山公园");
    event->city = QStringLiteral("北京");
    event->startTime = QDateTime::fromMSecsSinceEpoch(1'800'000'000'000);
    event->endTime = event->startTime.addDays(1);
    return event;
}

// A screen a composer returns to, telling what it was asked.
class StubScreen final : public Screen, public QXReloadable, public QXShowsActivitiesList
{
public:
    // Reports the final count through reloadsAtEnd, so a test can still read it after the stack
    // has destroyed the screen.
    ~StubScreen() override
    {
        if (reloadsAtEnd)
            *reloadsAtEnd = reloads;
    }
    void reload() override { ++reloads; }
    void showActivitiesList() override { ++activitiesShown; }
    int reloads = 0;
    int activitiesShown = 0;
    // Where the screen leaves its reload count when it goes.
    int* reloadsAtEnd = nullptr;
};

class PublishComposersTest : public PublishScreenTest
{
protected:
    // Pushes `screens` (made stubs) under nothing but the stack's root.
    void pushAll(const QList<Screen*>& screens)
    {
        // Each stub's ownership passes to the stack as it is pushed, in list order, so the last
        // one ends up on top.
        for (Screen* screen : screens)
            m_stack->push(std::unique_ptr<Screen>(screen), false);
        settle();
    }
};

// --- checks -------------------------------------------------------------------------

struct CheckCase
{
    const char* name;
    Composer composer;
    QString text;
    // photo and event say whether choosePhoto and chooseEvent run before the composer is opened.
    bool photo;
    bool event;
    const char* alert; // "" when it is published
};

void PrintTo(const CheckCase& c, std::ostream* os)
{
    *os << c.name;
}

class ComposerCheckTest : public PublishComposersTest,
                          public ::testing::WithParamInterface<CheckCase>
{
};

TEST_P(ComposerCheckTest, ChecksInOrderBeforeSending)
{
    const CheckCase& c = GetParam();
    // Photo and event are chosen before the composer is opened, so they are already in place when
    // Done is tapped.
    if (c.photo)
        choosePhoto();
    if (c.event)
        chooseEvent(someEvent());
    QXPublishController* screen = open(make(c.composer));
    EXPECT_EQ(screen->title(), QStringLiteral("发布"));
    screen->setText(c.text);
    tapDone(screen);
    // A non-empty alert means the case must be refused, and a screenshot is saved only for those
    // cases.
    if (*c.alert)
        screenshot(QStringLiteral("compose-check-%1.png").arg(QString::fromLatin1(c.name)));
    if (*c.alert) {
        // The alert reads as title and message joined by a bar. A refused post must send nothing,
        // keep the composer on top and leave its text untouched.
        EXPECT_EQ(topAlert(), QStringLiteral("注意!|") + QString::fromUtf8(c.alert));
        EXPECT_EQ(m_server.requestCount(), 0);
        EXPECT_EQ(m_stack->topScreen(), screen);
        EXPECT_EQ(screen->text(), c.text);
    } else {
        // An empty alert means the post passed every check, so exactly one request must reach the
        // server.
        ASSERT_TRUE(QTest::qWaitFor([&] { return m_server.requestCount() == 1; }, 5000));
    }
}

// One character over the 140 allowed for wall posts, moods and photos, but well under an event's
// 300.
const QString k141 = QString(141, u'字');

// The cases test each composer's limit on both sides: 140 characters publish a wall post and 141
// do not, while 301 are refused for an event and 141 publish. Text of only spaces, tabs and line
// breaks counts as empty. A photo with empty text publishes, but the same photo with an event
// chosen needs a description.
INSTANTIATE_TEST_SUITE_P(Checks, ComposerCheckTest,
    ::testing::Values(
        CheckCase { "WallPostEmpty", Composer::WallPost, QString(), false, false, "文字不能为空" },
        CheckCase { "WallPostLineBreaks", Composer::WallPost, QStringLiteral(" \n\t\n"), false,
            false, "文字不能为空" },
        CheckCase { "WallPostTooLong", Composer::WallPost, k141, false, false, "字数超过限制" },
        CheckCase { "WallPost140", Composer::WallPost, QString(140, u'字'), false, false, "" },
        CheckCase { "ActivityEmpty", Composer::Activity, QString(), false, true, "请添加活动描述" },
        CheckCase { "ActivityLineBreaks", Composer::Activity, QStringLiteral("\n\n"), false, true,
            "请添加活动描述" },
        CheckCase { "ActivityTooLong", Composer::Activity, QString(301, u'字'), false, true,
            "字数超过限制" },
        CheckCase { "ActivityWithoutEvent", Composer::Activity, QStringLiteral("看日落"), false,
            false, "发布活动条件不足" },
        // An event may hold 300 characters.
        CheckCase { "Activity141", Composer::Activity, k141, false, true, "" },
        CheckCase { "MoodEmpty", Composer::Mood, QString(), false, false, "文字不能为空" },
        CheckCase {
            "MoodLineBreaks", Composer::Mood, QStringLiteral("\n"), false, false, "文字不能为空" },
        CheckCase { "Mood141", Composer::Mood, k141, false, false, "字数超过限制" },
        // The length is checked before the event's own rules.
        CheckCase { "MoodAsEvent141", Composer::Mood, k141, false, true, "字数超过限制" },
        CheckCase { "PhotoWithoutPhoto", Composer::Photo, QString(), false, false, "请选择照片" },
        CheckCase { "PhotoTooLong", Composer::Photo, k141, true, false, "字数超过限制" },
        CheckCase {
            "PhotoAsEventWithoutText", Composer::Photo, QString(), true, true, "请添加活动描述" },
        CheckCase { "PhotoAlone", Composer::Photo, QString(), true, false, "" },
        // A photo is optional for an event.
        CheckCase {
            "PhotoAsEventWithoutPhoto", Composer::Photo, QStringLiteral("来"), false, true, "" }),
    [](const auto& info) { return std::string(info.param.name); });

// --- what is sent -------------------------------------------------------------------

struct SendCase
{
    const char* name;
    Composer composer;
    bool event;
    // The API path the post must be sent to.
    const char* path;
    // The key in the JSON body under which the post's fields are sent.
    const char* entity;
};

void PrintTo(const SendCase& c, std::ostream* os)
{
    *os << c.name;
}

class ComposerSendTest : public PublishComposersTest, public ::testing::WithParamInterface<SendCase>
{
};

TEST_P(ComposerSendTest, SendsTheTrimmedTextToItsPath)
{
    const SendCase& c = GetParam();
    if (c.event)
        chooseEvent(someEvent());
    QXPublishController* screen = open(make(c.composer));
    // The line breaks and spaces around the text must be trimmed before it is sent as description.
    screen->setText(QStringLiteral("\n 周末好 \n"));
    tapDone(screen);
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_server.requestCount() == 1; }, 5000));
    const FakeServerRequest sent = m_server.lastRequest();
    EXPECT_EQ(sent.apiPath, QString::fromLatin1(c.path));
    // The post is taken from the body under the entity key: medium for ordinary posts, event for
    // events.
    const QJsonObject entity = sent.jsonBody().value(QLatin1String(c.entity)).toObject();
    EXPECT_EQ(entity.value(u"description").toString(), QStringLiteral("周末好"));
    if (c.event) {
        // The event's start must be sent as the same millisecond count someEvent set.
        EXPECT_EQ(entity.value(u"startTime").toInteger(), 1'800'000'000'000);
    }
}

// With an event chosen, a mood is sent as an event to events.cn.json under the event key, not to
// the emotions path. The mood's user id, 1001, does not come from the constructor, whereas the
// wall post's 2002 does.
INSTANTIATE_TEST_SUITE_P(Sends, ComposerSendTest,
    ::testing::Values(
        SendCase { "WallPost", Composer::WallPost, false, "users/2002/doodles.cn.json", "medium" },
        SendCase { "Activity", Composer::Activity, true, "events.cn.json", "event" },
        SendCase { "Mood", Composer::Mood, false, "users/1001/emotions.cn.json", "medium" },
        SendCase { "MoodAsEvent", Composer::Mood, true, "events.cn.json", "event" }),
    [](const auto& info) { return std::string(info.param.name); });

// --- where a publish returns to -----------------------------------------------------

TEST_F(PublishComposersTest, WallPostAndEventReturnToTheScreenBelowWhichReloads)
{
    // Each round stacks a fresh stub and ends by popping to the root, so the next composer starts
    // from the same stack; only the event composer needs an event chosen.
    for (const Composer composer : { Composer::WallPost, Composer::Activity }) {
        SCOPED_TRACE(nameOf(composer));
        if (composer == Composer::Activity)
            chooseEvent(someEvent());
        auto* below = new StubScreen;
        pushAll({ below });
        // QPointer holds the composer without owning it while the stack removes it.
        QPointer<QXPublishController> screen = open(make(composer));
        screen->setText(QStringLiteral("来了"));
        tapDone(screen);
        waitForAnswer();
        // A successful post pops the composer back to the screen below. That screen is reloaded
        // once and not sent to its activity list, and no alert is left up.
        EXPECT_EQ(m_stack->topScreen(), below);
        EXPECT_EQ(below->reloads, 1);
        EXPECT_EQ(below->activitiesShown, 0);
        EXPECT_EQ(topAlert(), QString());
        m_stack->popToRoot(false);
        settle();
    }
}

// A switch screen of two stub lists, showing the second.
QXTabBarController* switchScreen(StubScreen* first, StubScreen* second)
{
    auto* tabs = new QXTabBarController;
    first->setTitle(QStringLiteral("我的"));
    second->setTitle(QStringLiteral("收藏"));
    tabs->setViewControllers({ first, second });
    // Starting on the second tab lets a test see a publish move the selection back to the first.
    tabs->setSelectedIndex(1);
    return tabs;
}

TEST_F(PublishComposersTest, MediumReturnsToTheSwitchScreenOnItsReloadedFirstTab)
{
    auto* profile = new StubScreen;
    auto* created = new StubScreen;
    auto* favourites = new StubScreen;
    QXTabBarController* tabs = switchScreen(created, favourites);
    // The stack becomes root, profile, tabs, and the mood composer opens on top of tabs.
    pushAll({ profile, tabs });
    ASSERT_EQ(tabs->selectedIndex(), 1);
    QXPublishController* screen = open(make(Composer::Mood));
    screen->setText(QStringLiteral("心情不错"));
    tapDone(screen);
    waitForAnswer();
    // The mood returns to the switch screen rather than past it, selects tab 0 and reloads only
    // that tab's list; the profile below is neither reloaded nor sent to its activity list.
    EXPECT_EQ(m_stack->topScreen(), tabs);
    EXPECT_EQ(tabs->selectedIndex(), 0);
    EXPECT_EQ(created->reloads, 1);
    EXPECT_EQ(favourites->reloads, 0);
    EXPECT_EQ(profile->reloads + profile->activitiesShown, 0);
}

TEST_F(PublishComposersTest, MediumTurnedIntoAnEventOpensTheProfilesEventList)
{
    // With an event chosen, the photo composer publishes an event, which returns further down the
    // stack than a plain medium does.
    chooseEvent(someEvent());
    auto* profile = new StubScreen;
    QPointer<StubScreen> created = new StubScreen;
    // Only the stub's destructor overwrites -1, so a later 0 proves both that the tab's list was
    // destroyed and that it was never reloaded.
    int createdReloads = -1;
    created->reloadsAtEnd = &createdReloads;
    QXTabBarController* tabs = switchScreen(created, new StubScreen);
    pushAll({ profile, tabs });
    QXPublishController* screen = open(make(Composer::Photo));
    screen->setText(QStringLiteral("一起拍照"));
    tapDone(screen);
    waitForAnswer();
    EXPECT_EQ(m_server.lastRequest().apiPath, QStringLiteral("events.cn.json"));
    // The composer returns past the switch screen to the profile and calls showActivitiesList on
    // it once, without a reload.
    EXPECT_EQ(m_stack->topScreen(), profile);
    EXPECT_EQ(profile->activitiesShown, 1);
    EXPECT_EQ(profile->reloads, 0);
    // The switch screen went with the composer, its lists untold.
    EXPECT_FALSE(m_stack->screens().contains(tabs));
    // created is a QPointer, so it turns null once the stack has destroyed the tab's list; the
    // wait allows up to 3 seconds for that.
    EXPECT_TRUE(QTest::qWaitFor([&] { return created.isNull(); }, 3000));
    EXPECT_EQ(createdReloads, 0);
}

struct ShallowCase
{
    const char* name;
    Composer composer;
    bool event;
};

void PrintTo(const ShallowCase& c, std::ostream* os)
{
    *os << c.name;
}

class ComposerShallowStackTest : public PublishComposersTest,
                                 public ::testing::WithParamInterface<ShallowCase>
{
};

// Opened on a stack shallower than its return needs, a composer goes back to the root
// and tells no screen that is not the one it expects.
TEST_P(ComposerShallowStackTest, PopsToTheRootWithoutTellingAnyone)
{
    const ShallowCase& c = GetParam();
    if (c.event)
        chooseEvent(someEvent());
    auto* root = new StubScreen;
    // With only the stub root on the stack, an event composer has one screen below it. The event
    // return in the previous test passed through two, a switch screen and a profile.
    m_stack->setScreens({ root });
    settle();
    QPointer<QXPublishController> screen = open(make(c.composer));
    if (c.composer == Composer::Mood && !c.event) {
        // The medium's return needs one screen below: take the root away.
        m_stack->setScreens({ screen.data() });
        settle();
    }
    screen->setText(QStringLiteral("到底了"));
    tapDone(screen);
    waitForAnswer();
    EXPECT_EQ(topAlert(), QString());
    if (c.composer == Composer::Mood && !c.event) {
        // The composer is the root: it stays, with nothing to go back to.
        EXPECT_EQ(m_stack->topScreen(), screen);
    } else {
        // Otherwise the event composer is popped, leaving just the root, which is not sent to its
        // activity list.
        EXPECT_EQ(m_stack->count(), 1);
        EXPECT_EQ(m_stack->topScreen(), root);
        EXPECT_EQ(root->activitiesShown, 0);
    }
}

// MediumAsEventOneBelow uses the mood composer with an event chosen, and MediumAlone makes that
// composer the stack's only screen.
INSTANTIATE_TEST_SUITE_P(Shallow, ComposerShallowStackTest,
    ::testing::Values(ShallowCase { "MediumAsEventOneBelow", Composer::Mood, true },
        ShallowCase { "MediumAlone", Composer::Mood, false }),
    [](const auto& info) { return std::string(info.param.name); });

// --- failures and cancel -------------------------------------------------------------

struct FailureCase
{
    const char* name;
    std::optional<FakeServerReply> reply; // none: the server is gone
    // The expected alert, as title and message joined by a bar.
    const char* alert;
};

void PrintTo(const FailureCase& c, std::ostream* os)
{
    *os << c.name;
}

class ComposerFailureTest : public PublishComposersTest,
                            public ::testing::WithParamInterface<FailureCase>
{
};

TEST_P(ComposerFailureTest, EveryComposerSaysWhyAndKeepsWhatWasWritten)
{
    const FailureCase& c = GetParam();
    // Every POST, whatever its path, gets the case's reply; with no reply the fake server is
    // closed instead.
    if (c.reply)
        m_server.route("POST", QStringLiteral("**"), *c.reply);
    else
        m_server.close();
    // The event is chosen once for all three rounds, so the mood round is also sent as an event.
    chooseEvent(someEvent());
    for (const Composer composer : { Composer::WallPost, Composer::Activity, Composer::Mood }) {
        SCOPED_TRACE(nameOf(composer));
        QXPublishController* screen = open(make(composer));
        screen->setText(QStringLiteral("再试一次"));
        tapDone(screen);
        waitForAnswer();
        // Each failure must leave exactly one alert and keep the composer on top with its text.
        // The alert is then dismissed and the stack reset for the next composer.
        EXPECT_EQ(topAlert(), QString::fromUtf8(c.alert));
        EXPECT_EQ(QXAlertViewManager::sharedAlertViewManager()->count(), 1);
        EXPECT_EQ(m_stack->topScreen(), screen);
        EXPECT_EQ(screen->text(), QStringLiteral("再试一次"));
        ASSERT_TRUE(runLine(QStringLiteral("alert 确定")).ok);
        settle();
        m_stack->popToRoot(false);
        settle();
    }
}

// A 304 reply is shown as maintenance, and a 400 with code 2024 gets its own message. Another 400
// code, a 500 and a closed server all share one message.
INSTANTIATE_TEST_SUITE_P(Failures, ComposerFailureTest,
    ::testing::Values(FailureCase { "Maintenance", FakeServerReply::json("", 304),
                          "注意！|服务器正在维护，请稍后重试!" },
        FailureCase { "Banned", FakeServerReply::error(400, 2024), "发布失败|该账户已被禁止使用" },
        FailureCase { "OtherRefusal", FakeServerReply::error(400, 2001),
            "发布失败|服务器或网络异常,请稍侯重试" },
        FailureCase { "ServerError", FakeServerReply::error(500, 500),
            "发布失败|服务器或网络异常,请稍侯重试" },
        FailureCase { "NetworkDown", std::nullopt, "发布失败|服务器或网络异常,请稍侯重试" }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PublishComposersTest, CancelLeavesAtOnceOverSpacesAndAsksOverText)
{
    // Each composer is checked twice, first with blank text and then with real text.
    for (const Composer composer : { Composer::WallPost, Composer::Activity, Composer::Photo }) {
        SCOPED_TRACE(nameOf(composer));
        auto* below = new StubScreen;
        pushAll({ below });
        QXPublishController* screen = open(make(composer));
        // Text of only spaces and a tab counts as nothing written, so cancel leaves at once
        // without asking.
        screen->setText(QStringLiteral("  \t "));
        tapCancel(screen);
        EXPECT_EQ(topAlert(), QString());
        EXPECT_EQ(m_stack->topScreen(), below);

        screen = open(make(composer));
        screen->setText(QStringLiteral("写了一半"));
        tapCancel(screen);
        // Real text makes cancel ask for confirmation; the first answer keeps the composer, and on
        // the second cancel the other answer leaves it.
        EXPECT_EQ(topAlert(), QStringLiteral("确认|是否确定放弃发布?"));
        ASSERT_TRUE(runLine(QStringLiteral("alert 取消")).ok);
        settle();
        EXPECT_EQ(m_stack->topScreen(), screen);
        tapCancel(screen);
        ASSERT_TRUE(runLine(QStringLiteral("alert 确定")).ok);
        settle();
        EXPECT_EQ(m_stack->topScreen(), below);
        // Cancelling is not publishing: the screen below is not reloaded and no request is made.
        EXPECT_EQ(below->reloads, 0);
        EXPECT_EQ(m_server.requestCount(), 0);
        m_stack->popToRoot(false);
        settle();
    }
}

// --- made by later screens ------------------------------------------------------------

TEST_F(PublishComposersTest, LaterScreensMakeTheComposersByClassName)
{
    // createScreen takes a class name and, for the composers that need one, an init name and an
    // int argument.
    AppMap* map = AppMap::map();
    std::unique_ptr<Screen> wall(map->createScreen(
        QStringLiteral("WallPostComposeController"), QStringLiteral("initWithUserId:"), 2002));
    auto* wallPost = qobject_cast<WallPostComposeController*>(wall.get());
    ASSERT_NE(wallPost, nullptr);
    // The wall post keeps the user id it was made with and is limited to 140 characters, while the
    // event allows 300 and each medium 140.
    EXPECT_EQ(wallPost->userId(), 2002);
    EXPECT_EQ(wallPost->type(), QXPostTypeWallPost);
    EXPECT_EQ(wallPost->maxCharacters(), 140);

    std::unique_ptr<Screen> event(map->createScreen(QStringLiteral("ActivityComposeController")));
    auto* activity = qobject_cast<ActivityComposeController*>(event.get());
    ASSERT_NE(activity, nullptr);
    EXPECT_EQ(activity->type(), QXPostTypeEvent);
    EXPECT_EQ(activity->maxCharacters(), 300);

    // Both media types are made through the same class, and each keeps the type it was given.
    for (const int type : { QXPostTypeMood, QXPostTypePhoto }) {
        std::unique_ptr<Screen> media(map->createScreen(
            QStringLiteral("MediaComposeController"), QStringLiteral("initWithType:"), type));
        auto* composer = qobject_cast<MediaComposeController*>(media.get());
        ASSERT_NE(composer, nullptr) << type;
        EXPECT_EQ(composer->type(), type);
        EXPECT_EQ(composer->maxCharacters(), 140);
    }
    // Only a mood or a photo comes from the media lists.
    EXPECT_EQ(map->createScreen(
                  QStringLiteral("MediaComposeController"), QStringLiteral("initWithType:"), 3),
        nullptr);
}

} // namespace
