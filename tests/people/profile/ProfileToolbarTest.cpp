/*
 * Checks that the profile toolbar shows, for each user relation, the expected buttons from left to
 * right with their titles, frames and enabled states, and that its add and report buttons reach
 * the delegate. shownButtons collects the buttons visible to the bar and sorts them by x, so each
 * case lists them as they appear and not in the order of the bar's accessors. One bar is laid out
 * again for every relation in turn, so each layout must also hide whatever the previous one
 * showed.
 */
#include "people/profile/ProfileToolbar.h"

#include "platform/framework/StyledButton.h"
#include "tests/people/profile/ProfileTestSupport.h"

namespace {

struct Shown
{
    QString title;
    QRect frame;
    bool enabled;
};

QList<Shown> shownButtons(const ProfileToolbar& bar)
{
    QList<Shown> shown;
    for (StyledButton* button : { bar.postButton(), bar.chatButton(), bar.removeButton(),
             bar.addButton(), bar.reportButton(), bar.updateButton() }) {
        if (button->isVisibleTo(&bar))
            shown << Shown { button->title(), button->geometry(), button->isEnabled() };
    }
    std::sort(shown.begin(), shown.end(),
        [](const Shown& a, const Shown& b) { return a.frame.x() < b.frame.x(); });
    return shown;
}

} // namespace

TEST_F(ProfileTest, ToolbarLayoutPerRelation)
{
    struct Case
    {
        const char* name;
        QXUserRelation relation;
        QList<Shown> buttons;
    };
    // Frames are in the 320-wide bar. Four buttons of 70 sit at x 8, 86, 164 and 242, with 8 at
    // each edge and gaps of 8. Three start at 20 with gaps of 15. The own profile's two buttons of
    // 130 are 20 apart, with 20 at each edge.
    const Case cases[] = {
        { "self", QXUserRelation::Self,
            { { "涂鸦", { 20, 7, 130, 30 }, true }, { "修改资料", { 170, 7, 130, 30 }, true } } },
        { "friend", QXUserRelation::Friend,
            { { "涂鸦", { 8, 7, 70, 30 }, true }, { "聊天", { 86, 7, 70, 30 }, true },
                { "删除好友", { 164, 7, 70, 30 }, true },
                { "拉黑/举报", { 242, 7, 70, 30 }, true } } },
        { "invited", QXUserRelation::RequestSent,
            { { "涂鸦", { 20, 7, 70, 30 }, true }, { "已邀请", { 105, 7, 70, 30 }, false },
                { "拉黑/举报", { 190, 7, 70, 30 }, true } } },
        { "awaiting an answer", QXUserRelation::RequestReceived,
            { { "涂鸦", { 20, 7, 70, 30 }, true }, { "加好友", { 105, 7, 70, 30 }, false },
                { "拉黑/举报", { 190, 7, 70, 30 }, true } } },
        { "stranger", QXUserRelation::Stranger,
            { { "涂鸦", { 20, 7, 70, 30 }, true }, { "加好友", { 105, 7, 70, 30 }, true },
                { "拉黑/举报", { 190, 7, 70, 30 }, true } } },
    };
    RecordingProfileScreen delegate(5);
    ProfileToolbar bar(&delegate);
    EXPECT_EQ(bar.geometry(), QRect(0, 0, 320, 44));
    // Before any layout, no button is visible to the bar.
    EXPECT_TRUE(shownButtons(bar).isEmpty());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bar.layoutWithUserRelation(c.relation);
        const QList<Shown> shown = shownButtons(bar);
        // A count mismatch stops the case, because the loop below indexes both lists.
        ASSERT_EQ(shown.size(), c.buttons.size());
        for (int i = 0; i < shown.size(); ++i) {
            EXPECT_EQ(shown.at(i).title, c.buttons.at(i).title);
            EXPECT_EQ(shown.at(i).frame, c.buttons.at(i).frame);
            EXPECT_EQ(shown.at(i).enabled, c.buttons.at(i).enabled);
        }
    }
    // Invited, then a stranger again: the add button is green and live once more.
    bar.layoutWithUserRelation(QXUserRelation::RequestSent);
    bar.layoutWithUserRelation(QXUserRelation::Stranger);
    EXPECT_EQ(bar.addButton()->selector(), QStringLiteral("toolbarGreenButtonForState:"));

    bar.show();
    // The clicks only land once the bar is shown, and the delegate records them in the order they
    // were clicked.
    QTest::mouseClick(bar.addButton(), Qt::LeftButton);
    QTest::mouseClick(bar.reportButton(), Qt::LeftButton);
    EXPECT_EQ(delegate.calls, (QStringList { "addFriend", "selectReportAndBlock" }));
}
