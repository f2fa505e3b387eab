/*
 * Tests the page control view through a delegate that records each of its four navigation
 * callbacks as a word. The fixture installs the default sheet and the view's own styles before
 * each test, and removes the style categories afterwards. The cases check several things: the
 * label reads page/total and each pair of buttons enables by position; a new total shows only
 * after the next page set; a click reaches only the delegate and never moves the page; and the
 * fixed layout and style names come from the global sheet.
 */
#include "messaging/notify/QXPageControlView.h"

#include "messaging/notify/QXPageControlViewDelegate.h"
#include "platform/framework/StyleSheet.h"
#include "platform/framework/StyledButton.h"
#include "shell/style/QXDefaultStyleSheet.h"

#include <QStringList>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Appends one fixed word per callback to calls, so a test can compare the exact order of presses
// against a single list.
class RecordingPager final : public QXPageControlViewDelegate
{
public:
    void firstPageControl() override { calls << QStringLiteral("first"); }
    void lastPageControl() override { calls << QStringLiteral("last"); }
    void forwardPageControl() override { calls << QStringLiteral("forward"); }
    void backwardsPageControl() override { calls << QStringLiteral("backwards"); }

    QStringList calls;
};

class PageControlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Runs before every test so each view built later finds its style names in the global
        // sheet; TearDown removes the categories so no test inherits another's styles.
        QXDefaultStyleSheet::install();
        QXPageControlView::installStyles();
    }
    void TearDown() override { QXDefaultStyleSheet::removeCategoriesForTests(); }

    static void tap(QWidget* button)
    {
        // Clicks at the centre of the widget's own rect, so the press lands inside the button
        // whatever size the layout gave it.
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    }

    RecordingPager pager;
};

// One expected state per row: towardsFirst stands for both the first and forward buttons, and
// towardsLast for both last and backwards, since each pair is checked against one flag.
struct PageCase
{
    unsigned page;
    unsigned total;
    const char* label;
    bool towardsFirst; // first and forward
    bool towardsLast; // last and backwards
};

} // namespace

TEST_F(PageControlTest, ButtonsFollowThePageAndTheTotal)
{
    const PageCase cases[] = {
        { 1, 1, "1/1", false, false },
        { 1, 3, "1/3", false, true },
        { 2, 3, "2/3", true, true },
        { 3, 3, "3/3", true, false },
        // An empty history: nothing to turn to, so no press can ask for page 0.
        { 0, 0, "0/0", false, false },
    };
    for (const PageCase& c : cases) {
        // A fresh view per row, all sharing one pager, so no page or total carries over from the
        // previous row.
        QXPageControlView view(&pager);
        // The total goes in before the page because, as the next test shows, a total alone does
        // not refresh what is shown.
        view.setTotalPageNumber(c.total);
        view.setPageNumber(c.page);
        SCOPED_TRACE(c.label);
        EXPECT_EQ(view.pageLabel()->text(), QString::fromLatin1(c.label));
        EXPECT_EQ(view.firstButton()->isEnabled(), c.towardsFirst);
        EXPECT_EQ(view.forwardButton()->isEnabled(), c.towardsFirst);
        EXPECT_EQ(view.lastButton()->isEnabled(), c.towardsLast);
        EXPECT_EQ(view.backwardsButton()->isEnabled(), c.towardsLast);
        EXPECT_EQ(view.pageNumber(), c.page);
        EXPECT_EQ(view.totalPageNumber(), c.total);
    }
}

TEST_F(PageControlTest, ATotalAloneChangesNothingShownUntilThePageIsSet)
{
    QXPageControlView view(&pager);
    view.setTotalPageNumber(2);
    view.setPageNumber(2);
    // Example: after 2/2, raising the total to 5 still shows "2/2" with last disabled; only the
    // repeated setPageNumber(2) redraws "2/5" and enables last.
    view.setTotalPageNumber(5);
    EXPECT_EQ(view.pageLabel()->text(), QStringLiteral("2/2"));
    EXPECT_FALSE(view.lastButton()->isEnabled());
    view.setPageNumber(2);
    EXPECT_EQ(view.pageLabel()->text(), QStringLiteral("2/5"));
    EXPECT_TRUE(view.lastButton()->isEnabled());
}

TEST_F(PageControlTest, PressesOnlyTellTheDelegate)
{
    QXPageControlView view(&pager);
    view.setTotalPageNumber(3);
    view.setPageNumber(2);
    view.show();
    tap(view.firstButton());
    tap(view.forwardButton());
    tap(view.backwardsButton());
    tap(view.lastButton());
    EXPECT_EQ(pager.calls, QStringList({ "first", "forward", "backwards", "last" }));
    EXPECT_EQ(view.pageNumber(), 2u) << "the view never turns the page itself";

    // A disabled button says nothing.
    view.setPageNumber(3);
    // At page 3 of 3 the last button is disabled, so this tap must leave the four recorded calls
    // unchanged.
    tap(view.lastButton());
    EXPECT_EQ(pager.calls.size(), 4);
}

TEST_F(PageControlTest, LaysOutFourButtonsAroundTheLabelInTheSheetsStyles)
{
    QXPageControlView view(&pager);
    // Worked numbers: four 44-wide buttons take 176 of the 320, leaving 144 for the label; the x
    // positions run 0, 44, 88 for the label, then 232 and 276.
    EXPECT_EQ(view.size(), QSize(320, 44));
    EXPECT_EQ(view.firstButton()->geometry(), QRect(0, 0, 44, 44));
    EXPECT_EQ(view.forwardButton()->geometry(), QRect(44, 0, 44, 44));
    EXPECT_EQ(view.pageLabel()->geometry(), QRect(88, 0, 144, 44));
    EXPECT_EQ(view.backwardsButton()->geometry(), QRect(232, 0, 44, 44));
    EXPECT_EQ(view.lastButton()->geometry(), QRect(276, 0, 44, 44));
    EXPECT_EQ(view.firstButton()->selector(), QStringLiteral("firstPageButton:"));
    EXPECT_EQ(view.lastButton()->selector(), QStringLiteral("lastPageButton:"));
    StyleSheet& sheet = StyleSheet::globalStyleSheet();
    for (const char* name : { "firstPageButton:", "lastPageButton:", "forwardPageButton:",
             "backwardsPageButton:", "pageLabel" })
        EXPECT_TRUE(sheet.hasStyle(QString::fromLatin1(name))) << name;
    // The background's pattern is drawn from its image on the first paint.
    (void)view.grab();
    // Checked only after grab() has painted the view once, because the brush becomes a texture
    // pattern on that first paint.
    EXPECT_EQ(
        sheet.brushNamed(QStringLiteral("pageControlBackgroundColor")).style(), Qt::TexturePattern);
}
