/*
 * Checks the compose screen's own rules with every pane slot from photo to event filled by a
 * TestPane that holds a fixed value. The rules are which tabs each type shows and where they sit,
 * the first pane, the keyboard, the counter, sliding panes, tab statuses and text validation. The
 * fixture registers the four test panes after the shared setup and removes them before the shared
 * teardown, because the registry is reached through static calls.
 */
#include "tests/publishing/ComposeTestSupport.h"

#include <QLabel>

namespace {

// Every slot filled, so each type's own choice of tabs shows.
class QXPostControllerTest : public ComposeTest
{
protected:
    void SetUp() override
    {
        ComposeTest::SetUp();
        for (QXPostPane pane :
            { QXPostPanePhoto, QXPostPanePlace, QXPostPaneShare, QXPostPaneEvent }) {
            QXPostPaneRegistry::registerPane(pane, [pane](QXPostController*) {
                auto made = std::make_unique<TestPane>(pane);
                made->m_value = std::make_shared<TestPaneItem>();
                // The item is named after the slot's tab style, so a test can tell which pane a
                // value came from.
                made->m_value->name = QXPostTypes::tabStyle(pane);
                return made;
            });
        }
    }

    void TearDown() override
    {
        for (QXPostPane pane :
            { QXPostPanePhoto, QXPostPanePlace, QXPostPaneShare, QXPostPaneEvent })
            QXPostPaneRegistry::unregisterPane(pane);
        ComposeTest::TearDown();
    }
};

TEST_F(QXPostControllerTest, EachTypeShowsItsTabsAndOpensOnItsFirstPane)
{
    struct Case
    {
        int type;
        QList<int> tabs;
        int firstPane;
        bool keyboard;
    };
    // The unknown type 42 gets the same two tabs and keyboard as a plain screen. Photo and event
    // types open on their own pane with the keyboard down.
    const QList<Case> cases {
        { QXPostTypeMood, { 0, 1, 3, 4, 5 }, QXPostPaneEmoji, true },
        { QXPostTypePhoto, { 0, 1, 2, 3, 4, 5 }, QXPostPanePhoto, false },
        { QXPostTypeEvent, { 0, 1, 2, 4, 5 }, QXPostPaneEvent, false },
        { QXPostTypeWallPost, { 0, 1, 3, 4 }, QXPostPaneEmoji, true },
        { QXPostTypeComment, { 0, 1 }, QXPostPaneEmoji, true },
        { QXPostTypeReport, { 0, 1 }, QXPostPaneEmoji, true },
        { QXPostTypeFeedback, { 0, 1, 2 }, QXPostPaneEmoji, true },
        { QXPostTypePhotoComment, { 0, 1, 2 }, QXPostPaneEmoji, true },
        { QXPostTypePlain, { 0, 1 }, QXPostPaneEmoji, true },
        { 42, { 0, 1 }, QXPostPaneEmoji, true },
    };
    for (const Case& c : cases) {
        TestComposeScreen* screen = open(c.type);
        EXPECT_EQ(visibleTabs(screen), c.tabs) << c.type;
        EXPECT_EQ(screen->selectedPane(), c.firstPane) << c.type;
        EXPECT_EQ(screen->isKeyboardUp(), c.keyboard) << c.type;
        EXPECT_EQ(m_window.keyboard()->isVisible(), c.keyboard) << c.type;
        // Hidden tabs close ranks.
        int x = 0;
        // Shown tabs are packed from the left: the nth shown tab sits at n × kTabWidth whatever
        // its index.
        for (int tab : c.tabs) {
            EXPECT_EQ(screen->postBar()->tabView(tab)->x(), x) << c.type << " tab " << tab;
            x += QXPostBar::kTabWidth;
        }
        // Only panes whose tab shows were told the view loaded.
        for (int pane = QXPostPanePhoto; pane <= QXPostPaneEvent; ++pane) {
            auto* test = dynamic_cast<TestPane*>(screen->paneController(pane));
            ASSERT_NE(test, nullptr);
            // loads counts postControllerWillLoadViewController calls: one for each shown tab and
            // none for hidden ones.
            EXPECT_EQ(test->loads, c.tabs.contains(pane) ? 1 : 0) << c.type << " pane " << pane;
        }
        // Popping without animation and settling clears the stack before the next type opens.
        m_stack->popToRoot(false);
        settle();
    }
}

TEST_F(QXPostControllerTest, CounterShowsWhatIsLeftInUtf16UnitsAndTurnsRedPastTheLimit)
{
    TestComposeScreen* screen = open(QXPostTypeEvent, 300);
    QXPostHintLabel* counter = screen->hintLabel();
    EXPECT_EQ(counter->remaining(), 300);
    EXPECT_EQ(counter->styleName(), QXPostHintLabel::kNormalStyle);
    EXPECT_TRUE(screen->placeholderLabel()->isVisible());
    EXPECT_EQ(screen->placeholderLabel()->text(), QStringLiteral("说点什么吧..."));

    screen->tabSelected(QXPostPaneEmoji); // the keyboard comes up for typing
    ASSERT_TRUE(screen->isKeyboardUp());
    ASSERT_TRUE(runLine(QStringLiteral("type 你好啊")).ok);
    // Three basic-plane characters are three units: 300 − 3 = 297.
    EXPECT_EQ(screen->charCount(), 3);
    EXPECT_EQ(counter->remaining(), 297);
    EXPECT_FALSE(screen->placeholderLabel()->isVisible());

    screen->setText(QString(300, QLatin1Char('a')));
    EXPECT_EQ(counter->remaining(), 0);
    // Exactly at the limit is still normal. One past it, at −1, switches to the error style.
    EXPECT_EQ(counter->styleName(), QXPostHintLabel::kNormalStyle);
    ASSERT_TRUE(runLine(QStringLiteral("type b")).ok);
    EXPECT_EQ(counter->remaining(), -1);
    EXPECT_EQ(counter->styleName(), QXPostHintLabel::kErrorStyle);

    // An emoji outside the basic plane counts two units; spaces count too.
    screen->setText(QStringLiteral("\U0001F604  "));
    // One emoji as a surrogate pair (2) plus two spaces (2): 300 − 4 = 296, then 140 − 4 = 136.
    EXPECT_EQ(counter->remaining(), 296);
    screen->setMaxCharacters(140);
    EXPECT_EQ(counter->remaining(), 136) << "a new limit shows at once";
}

TEST_F(QXPostControllerTest, KeyboardAndPanesShareThePlaceUnderTheBar)
{
    TestComposeScreen* screen = open(QXPostTypeMood);
    const int h = screen->height();
    ASSERT_TRUE(screen->isKeyboardUp());
    EXPECT_EQ(screen->postBar()->geometry(), QRect(0, h - 216 - 40, 320, 40));
    // The text view is 5 in from the sides and top and ends 5 above the 40-high bar, so its height
    // is h − 216 − 40 − 10.
    EXPECT_EQ(screen->textView()->geometry(), QRect(5, 5, 310, h - 216 - 50));
    EXPECT_EQ(screen->containerView()->geometry(), QRect(0, h - 216, 320, 216));
    EXPECT_FALSE(screen->postBar()->tabView(QXPostPaneEmoji)->isSelected()) << "unmarked";
    EXPECT_TRUE(screen->postBar()->isArrowHidden());
    // The container lies where the keyboard is.
    EXPECT_EQ(screen->containerView()->mapTo(&m_window, QPoint()),
        m_window.keyboard()->shownFrame().topLeft());

    // The emoji tab lowers the keyboard and uncovers the emoji pane behind it.
    tapTab(screen, QXPostPaneEmoji);
    EXPECT_FALSE(screen->isKeyboardUp());
    EXPECT_FALSE(m_window.keyboard()->isVisible());
    EXPECT_EQ(screen->selectedPane(), QXPostPaneEmoji);
    ASSERT_NE(screen->selectedViewController(), nullptr);
    EXPECT_TRUE(screen->selectedViewController()->isVisible());
    // The pane fills the container, which keeps the keyboard's place whether the keyboard or a
    // pane shows.
    EXPECT_EQ(screen->selectedViewController()->geometry(), QRect(0, 0, 320, 216));
    EXPECT_TRUE(screen->postBar()->tabView(QXPostPaneEmoji)->isSelected()) << "marked";
    EXPECT_FALSE(screen->postBar()->isArrowHidden());
    EXPECT_EQ(screen->containerView()->geometry(), QRect(0, h - 216, 320, 216)) << "same place";

    // Again: the keyboard comes back.
    tapTab(screen, QXPostPaneEmoji);
    EXPECT_TRUE(screen->isKeyboardUp());

    // Another pane with the keyboard up: the keyboard goes, that pane shows.
    tapTab(screen, QXPostPaneShare);
    EXPECT_FALSE(screen->isKeyboardUp());
    EXPECT_EQ(screen->selectedPane(), QXPostPaneShare);
    EXPECT_TRUE(screen->paneController(QXPostPaneShare)->isVisible());
    EXPECT_FALSE(screen->paneController(QXPostPaneEmoji)->isVisible());

    // The shown pane's tab again changes nothing.
    tapTab(screen, QXPostPaneShare);
    EXPECT_FALSE(screen->isKeyboardUp());
    EXPECT_EQ(screen->selectedPane(), QXPostPaneShare);

    // A finger on the text brings the keyboard over the pane.
    QWidget* text = screen->textView()->viewport();
    // A QPlainTextEdit receives mouse presses on its viewport, so the tap goes to the viewport's
    // centre.
    ASSERT_TRUE(m_driver->tapAt(text->mapTo(&m_window, text->rect().center())).ok);
    settle();
    EXPECT_TRUE(screen->isKeyboardUp());
    EXPECT_TRUE(m_window.keyboard()->isVisible());
    EXPECT_FALSE(screen->postBar()->tabView(QXPostPaneEmoji)->isSelected());
    EXPECT_EQ(screen->selectedPane(), QXPostPaneShare) << "waiting behind the keyboard";
}

TEST_F(QXPostControllerTest, PanesSlideInFromTheSideOfTheirTab)
{
    // The shared setup makes animations instant. A time scale of 1 lets the start of the slide be
    // seen.
    Animator::setTimeScale(1);
    TestComposeScreen* screen = open(QXPostTypePhoto);
    ASSERT_EQ(screen->selectedPane(), QXPostPanePhoto);
    Screen* photo = screen->paneController(QXPostPanePhoto);
    Screen* share = screen->paneController(QXPostPaneShare);

    screen->tabSelected(QXPostPaneShare);
    EXPECT_GT(share->x(), 0) << "the share pane starts at the right";
    EXPECT_TRUE(QTest::qWaitFor([&] { return share->x() == 0 && photo->isHidden(); }, 2000));

    screen->tabSelected(QXPostPanePhoto);
    // The photo tab lies left of the share tab, so going back the pane enters from the left.
    EXPECT_LT(photo->x(), 0) << "going back, the photo pane comes from the left";
    EXPECT_TRUE(QTest::qWaitFor([&] { return photo->x() == 0 && share->isHidden(); }, 2000));
    EXPECT_EQ(photo->geometry(), QRect(0, 0, 320, 216));
}

TEST_F(QXPostControllerTest, ValuesComeFromThePanesAndVoiceHasNone)
{
    TestComposeScreen* screen = open(QXPostTypePhoto);
    auto place = screen->objectForPane<TestPaneItem>(QXPostPanePlace);
    ASSERT_NE(place, nullptr);
    EXPECT_EQ(place->name, QStringLiteral("postPlaceTab:"));
    // The voice and emoji slots give no value, and slot 17, past every slot, gives null.
    EXPECT_EQ(screen->objectForPane(QXPostPaneVoice), nullptr);
    EXPECT_EQ(screen->objectForPane(QXPostPaneEmoji), nullptr);
    EXPECT_EQ(screen->objectForPane(17), nullptr);

    screen->setStatus(QXPostTabHide, QXPostPanePhoto);
    EXPECT_EQ(visibleTabs(screen), (QList<int> { 0, 1, 3, 4, 5 }));
    screen->setStatus(QXPostTabShow, QXPostPanePhoto);
    // Tab 2 has tabs 0 and 1 shown before it, so it sits two tab widths in.
    EXPECT_EQ(screen->postBar()->tabView(QXPostPanePhoto)->x(), 90) << "back in its place";
    screen->setStatus(QXPostTabMark, QXPostPanePlace);
    EXPECT_TRUE(screen->postBar()->tabView(QXPostPanePlace)->isSelected());
    // Enabling is a different status from marking, so the mark stays.
    screen->setStatus(QXPostTabEnable, QXPostPanePlace);
    EXPECT_TRUE(screen->postBar()->tabView(QXPostPanePlace)->isSelected()) << "unchanged";
    screen->setStatus(QXPostTabUnmark, QXPostPanePlace);
    EXPECT_FALSE(screen->postBar()->tabView(QXPostPanePlace)->isSelected());
}

TEST_F(QXPostControllerTest, AnEmptyOrTooLongTextIsRefusedWithItsReason)
{
    TestComposeScreen* screen = open(QXPostTypeMood);
    screen->setText(QStringLiteral("   \n "));
    // Four spaces and a newline are five units: 140 − 5 = 135. Validation still treats the text as
    // empty.
    EXPECT_EQ(screen->hintLabel()->remaining(), 135) << "spaces count in the counter";
    EXPECT_FALSE(screen->validatedText().has_value());
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return m_driver->isShowing(QStringLiteral("文字不能为空")); }, 2000));
    ASSERT_TRUE(runLine(QStringLiteral("alert 确定")).ok);

    // 141 copies of one character, one over the mood limit of 140.
    screen->setText(QString(141, QChar(0x4e2d)));
    EXPECT_FALSE(screen->validatedText().has_value());
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return m_driver->isShowing(QStringLiteral("字数超过限制")); }, 2000));
    ASSERT_TRUE(runLine(QStringLiteral("alert 确定")).ok);

    screen->setText(QStringLiteral("  今天很开心  "));
    // The accepted text comes back with the spaces around it trimmed, with or without the true
    // argument.
    EXPECT_EQ(screen->validatedText(), std::optional<QString>(QStringLiteral("今天很开心")));
    EXPECT_EQ(screen->validatedText(true), std::optional<QString>(QStringLiteral("今天很开心")));
}

TEST_F(QXPostControllerTest, SlotsWithoutAPaneHideTheirTab)
{
    // With place and event unregistered, the mood tabs 0, 1, 3, 4, 5 lose 3 and 5.
    QXPostPaneRegistry::unregisterPane(QXPostPanePlace);
    QXPostPaneRegistry::unregisterPane(QXPostPaneEvent);
    TestComposeScreen* screen = open(QXPostTypeMood);
    EXPECT_EQ(visibleTabs(screen), (QList<int> { 0, 1, 4 }));
    EXPECT_EQ(screen->objectForPane(QXPostPanePlace), nullptr);

    // An event screen without its pane opens on the emoji pane.
    m_stack->popToRoot(false);
    settle();
    TestComposeScreen* event = open(QXPostTypeEvent);
    EXPECT_EQ(event->selectedPane(), QXPostPaneEmoji);
}

} // namespace
