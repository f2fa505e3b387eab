/*
 * Tests the tab bar and the button bar through their public calls. For tabs it checks widths and
 * positions after resizes, which tab is marked and when tabSelected fires, and the style selector
 * and badge text each TabView gets. For buttons it checks how ButtonBar spreads them between gaps
 * and runs their actions. A bar is shown first where a resize or a touch has to reach it.
 */
#include "platform/framework/tabs/TabBar.h"

#include "platform/framework/StyledButton.h"
#include "platform/framework/tabs/ButtonBar.h"
#include "platform/framework/tabs/TabView.h"
#include "tests/platform/kit/TouchTestSupport.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

// Builds one TabItem per title with a badge number of 0, so a test can change the badge of a
// single entry afterwards.
QList<TabItem> items(std::initializer_list<const char*> titles)
{
    QList<TabItem> list;
    for (const char* title : titles)
        list.append(TabItem { QString::fromUtf8(title), 0 });
    return list;
}

} // namespace

TEST(TabBarTest, TabsShareTheWidthAndTheLastTakesTheRoundingRest)
{
    TabBar bar;
    bar.resize(100, 30);
    bar.show(); // a hidden widget hears of its size only when shown
    bar.setTabItems(items({ "a", "b", "c" }));
    ASSERT_EQ(bar.count(), 3);
    // Three tabs on 100 points get 100 / 3 = 33 each, so they start at 0, 33 and 66, and the last
    // one takes the remaining 100 - 66 = 34.
    EXPECT_EQ(bar.tabView(0)->geometry(), QRect(0, 0, 33, 30));
    EXPECT_EQ(bar.tabView(1)->geometry(), QRect(33, 0, 33, 30));
    EXPECT_EQ(bar.tabView(2)->geometry(), QRect(66, 0, 34, 30));
    EXPECT_EQ(bar.tabView(1)->title(), QStringLiteral("b"));
    // Indexes past the end or below zero give null rather than a tab.
    EXPECT_EQ(bar.tabView(3), nullptr);
    EXPECT_EQ(bar.tabView(-1), nullptr);

    bar.resize(200, 44);
    // At 200 wide each tab gets 200 / 3 = 66, so the third starts at 132 and takes the 68 left,
    // and the height follows the bar's new 44.
    EXPECT_EQ(bar.tabView(2)->geometry(), QRect(132, 0, 68, 44));
}

TEST(TabBarTest, SelectionFromCodeMarksOneTabAndReportsNothing)
{
    TabBar bar;
    bar.resize(90, 30);
    bar.setTabItems(items({ "a", "b", "c" }));
    // The spy is made after the tabs are set, so it counts only the selection changes below.
    QSignalSpy spy(&bar, &TabBar::tabSelected);
    EXPECT_EQ(bar.selectedTabIndex(), TabBar::kNoTab);

    bar.setSelectedTabIndex(1);
    EXPECT_TRUE(bar.tabView(1)->isSelected());
    bar.setSelectedTabIndex(2);
    EXPECT_FALSE(bar.tabView(1)->isSelected());
    EXPECT_TRUE(bar.tabView(2)->isSelected());
    EXPECT_EQ(bar.selectedTabView(), bar.tabView(2));

    // An index with no tab clears the selection rather than being ignored, and a spy count of 0
    // shows that selecting from code never emits tabSelected.
    bar.setSelectedTabIndex(7);
    EXPECT_EQ(bar.selectedTabIndex(), TabBar::kNoTab);
    EXPECT_FALSE(bar.tabView(2)->isSelected());
    EXPECT_EQ(spy.count(), 0);
}

TEST(TabBarTest, NewTabsKeepTheSelectionOnlyWhileItsIndexExists)
{
    TabBar bar;
    bar.resize(90, 30);
    bar.setTabItems(items({ "a", "b", "c" }));
    bar.setSelectedTabIndex(1);
    // Index 1 still exists in a two-tab list and stays selected, but a one-tab list has no index
    // 1, so the selection falls back to kNoTab.
    bar.setTabItems(items({ "x", "y" }));
    EXPECT_EQ(bar.selectedTabIndex(), 1);
    EXPECT_TRUE(bar.tabView(1)->isSelected());
    bar.setTabItems(items({ "only" }));
    EXPECT_EQ(bar.selectedTabIndex(), TabBar::kNoTab);
    EXPECT_FALSE(bar.tabView(0)->isSelected());
}

TEST(TabBarTest, ATouchSelectsTheTabAndReportsIt_EvenWhenSelectedAlready)
{
    TabBar bar;
    bar.resize(90, 30);
    bar.show();
    bar.setTabItems(items({ "a", "b", "c" }));
    QSignalSpy spy(&bar, &TabBar::tabSelected);

    // A tap emits tabSelected with the tab's index as its first argument, and tapping the same tab
    // again emits once more, unlike selecting from code.
    touch::tap(bar.tabView(2));
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toInt(), 2);
    EXPECT_EQ(bar.selectedTabIndex(), 2);

    touch::tap(bar.tabView(2));
    EXPECT_EQ(spy.count(), 2);
    EXPECT_EQ(bar.selectedTabIndex(), 2);
}

TEST(TabBarTest, TabsTakeTheBarsTabStyle)
{
    TabBar bar;
    bar.setTabStyle(QStringLiteral("first:"));
    bar.setTabItems(items({ "a", "b" }));
    EXPECT_EQ(bar.tabView(0)->selector(), QStringLiteral("first:"));
    // The style set before the tabs were made reached them, and changing it later reaches the tabs
    // already made, checked here on the second one.
    bar.setTabStyle(QStringLiteral("second:"));
    EXPECT_EQ(bar.tabView(1)->selector(), QStringLiteral("second:"));
}

TEST(TabBarTest, Badges)
{
    TabBar bar;
    bar.resize(210, 44);
    QList<TabItem> list = items({ "a", "b" });
    list[1].badgeNumber = 4;
    bar.setTabItems(list);
    EXPECT_EQ(bar.badgeNumber(0), 0);
    EXPECT_EQ(bar.badgeNumber(1), 4);
    EXPECT_EQ(bar.tabItems().at(1).badgeNumber, 4);
    // An index with no tab reads as 0, and setting a badge on it changes nothing.
    EXPECT_EQ(bar.badgeNumber(9), 0);
    bar.setBadgeNumber(9, 3); // no such tab: nothing happens

    const struct
    {
        int number;
        const char* text;
    } cases[] = { { 0, "" }, { -3, "" }, { 1, "1" }, { 42, "42" }, { 99, "99" }, { 100, "99+" } };
    TabView* tab = bar.tabView(0);
    for (const auto& each : cases) {
        SCOPED_TRACE(each.number);
        bar.setBadgeNumber(0, each.number);
        EXPECT_EQ(tab->badgeText(), QString::fromLatin1(each.text));
        EXPECT_EQ(bar.badgeNumber(0), std::max(each.number, 0));
        const QRect rect = tab->badgeRect();
        // Empty text means no badge, so the rect must be empty and the geometry checks are
        // skipped.
        if (each.text[0] == '\0') {
            EXPECT_TRUE(rect.isEmpty());
            continue;
        }
        // Never narrower than high, and inside the tab at its top right.
        EXPECT_EQ(rect.height(), TabView::kBadgeHeight);
        EXPECT_GE(rect.width(), rect.height());
        EXPECT_TRUE(tab->rect().contains(rect));
        // A centre right of the tab's middle puts the badge on the right half.
        EXPECT_GT(rect.center().x(), tab->width() / 2);
    }
    // A longer number makes a wider badge.
    bar.setBadgeNumber(0, 1);
    const int narrow = tab->badgeRect().width();
    bar.setBadgeNumber(0, 100);
    // 1 shows one glyph while 100 shows 99+, three glyphs, so the badge must widen.
    EXPECT_GT(tab->badgeRect().width(), narrow);
}

TEST(ButtonBarTest, ButtonsShareTheWidthBetweenGapsAndRunTheirActions)
{
    ButtonBar bar;
    bar.resize(320, 44);
    bar.show();
    bar.setButtonStyle(QStringLiteral("barButton:"));
    // Each action is tied to this object; the next test deletes such an object to show that its
    // action then stops running.
    QObject context;
    QStringList taps;
    bar.addButton(QStringLiteral("一"), &context, [&] { taps << QStringLiteral("一"); });
    bar.addButton(QStringLiteral("二"), &context, [&] { taps << QStringLiteral("二"); });
    bar.addButton(QStringLiteral("三"), &context, [&] { taps << QStringLiteral("三"); });
    const QList<StyledButton*> buttons = bar.buttons();
    ASSERT_EQ(buttons.size(), 3);
    // (320 - 4 gaps of 5) / 3 = 100 each.
    EXPECT_EQ(buttons.at(0)->geometry(), QRect(5, 5, 100, 34));
    // Each button starts one width and one gap after the last: 5 + 100 + 5 = 110, then 215, and
    // the height is 44 less a gap above and below, 34.
    EXPECT_EQ(buttons.at(1)->geometry(), QRect(110, 5, 100, 34));
    EXPECT_EQ(buttons.at(2)->geometry(), QRect(215, 5, 100, 34));
    EXPECT_EQ(buttons.at(1)->selector(), QStringLiteral("barButton:"));
    EXPECT_EQ(buttons.at(2)->title(), QStringLiteral("三"));

    touch::tap(buttons.at(1));
    EXPECT_EQ(taps, QStringList { QStringLiteral("二") });

    bar.setGap(10);
    // With a gap of 10, (320 - 4 * 10) / 3 = 93.33 is cut to 93, the button sits one gap in at 10,
    // 10, and the height is 44 - 20 = 24.
    EXPECT_EQ(bar.buttons().at(0)->geometry(), QRect(10, 10, 93, 24));

    bar.removeButtons();
    EXPECT_TRUE(bar.buttons().isEmpty());
}

TEST(ButtonBarTest, AnActionWhoseContextWentDoesNotRun)
{
    ButtonBar bar;
    bar.resize(100, 40);
    bar.show();
    int taps = 0;
    auto context = std::make_unique<QObject>();
    StyledButton* button = bar.addButton(QStringLiteral("x"), context.get(), [&] { ++taps; });
    // Deleting the context before the tap must keep the action from running, so taps stays 0.
    context.reset();
    touch::tap(button);
    EXPECT_EQ(taps, 0);
}
