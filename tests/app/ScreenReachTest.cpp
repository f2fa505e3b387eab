// No screen the app registers is out of reach, and no route points at nothing: every
// route names a registered screen, and every registered screen class is opened by a
// route or listed below with the code that opens it. (That each route really shows its
// screen is what ScreenLeaksTest's walk checks on the way.)
//
// Cell classes have no registry: each data source names its own cells in code
// (cellClassForObject), so there is nothing to check them against here.
#include "AppUnderTest.h"

#include <QMap>

namespace {

using namespace apptest;

// Screens made by class name from code only, never by a URL: where they are opened.
// The last three no screen opens; they are registered for the driver's `push` (the
// screen gallery) alone.
const QMap<QString, const char*>& openedFromCode()
{
    static const QMap<QString, const char*> classes {
        { QStringLiteral("ActivityCommentViewController initWithActivityId:"),
            "ActivityDetailViewController: the comment button" },
        { QStringLiteral("ActivityCommentViewController initWithCommentId:"),
            "ActivityDetailViewController: the answer to a comment" },
        { QStringLiteral("ActivityComposeController"),
            "QXOrganiseActivity: the event lists' organise button" },
        { QStringLiteral("ActivityInviteFriendsViewController initWithActivityId:"),
            "ActivityDetailViewController: the invite button" },
        { QStringLiteral("ActivityReportViewController initWithActivityId:"),
            "ActivityDetailViewController: the event's report" },
        { QStringLiteral("ActivityReportViewController initWithCommentId:"),
            "ActivityDetailViewController: a comment's report" },
        { QStringLiteral("MediaComposeController initWithType:"),
            "UserMediaCreatedViewController: the publish button of the own feelings and album" },
        { QStringLiteral("ProfileReportComposeController initWithUserId:"),
            "ProfileViewController: the report of another user" },
        { QStringLiteral("ProfileUpdateViewController"),
            "ProfileViewController: the own profile's edit button" },
        { QStringLiteral("QXAboutUsViewController"), "QXSettingViewController: a settings row" },
        { QStringLiteral("QXAuthentViewController"), "QXSettingViewController: a settings row" },
        { QStringLiteral("QXFeedBackViewController"),
            "QXSettingViewController: a settings row; SigninViewController: the feedback button" },
        { QStringLiteral("QXFlowSettingViewController"),
            "QXSettingViewController: a settings row" },
        { QStringLiteral("QXHelpViewController"), "QXSettingViewController: a settings row" },
        { QStringLiteral("QXMailAuthentViewController"),
            "QXAuthentViewController: the mail row; ActivityDetailViewController: signing up "
            "unverified" },
        { QStringLiteral("QXModifyPasswordViewController"),
            "QXSettingViewController: a settings row" },
        { QStringLiteral("QXPhoneAuthentViewController"),
            "QXAuthentViewController: the phone row; QXOrganiseActivity: organising unverified" },
        { QStringLiteral("QXPrivateSettingViewController"),
            "QXSettingViewController: a settings row" },
        { QStringLiteral("QXSynchroViewController"), "QXSettingViewController: a settings row" },
        { QStringLiteral("ServerViewController"),
            "QXAboutUsViewController: several taps on the page" },
        { QStringLiteral("WallPostComposeController initWithUserId:"),
            "ProfileViewController: the wall post on another user's profile" },
        // Opened by nothing in the app: the settings screen lists no row for them, and the
        // menu's share card is the subclass MenuShareController (qx://main/shareCard).
        { QStringLiteral("BlockListViewController"), "no screen: the driver's push only" },
        { QStringLiteral("ShareCardViewController"), "no screen: the driver's push only" },
        { QStringLiteral("QXReportViewController initWithMediumId:"),
            "no screen: the driver's push only" },
        { QStringLiteral("QXReportViewController initWithEventId:"),
            "no screen: the driver's push only" },
    };
    return classes;
}

class ScreenReachTest : public AppUnderTest
{
protected:
    void SetUp() override
    {
        AppUnderTest::SetUp();
        install();
    }
};

TEST_F(ScreenReachTest, EveryRouteNamesARegisteredScreen)
{
    EXPECT_EQ(AppMap::map()->unregisteredScreens(), QStringList());
    // The product is whole: no route is left for a screen still to come.
    EXPECT_EQ(AppMap::unbuiltScreens(), QStringList());
    EXPECT_TRUE(AppMap::map()->checkScreensRegistered());
}

TEST_F(ScreenReachTest, EveryRegisteredScreenIsOpenedByARouteOrByNamedCode)
{
    const QStringList withoutRoute = classesWithoutRoute();
    for (const QString& entry : withoutRoute) {
        EXPECT_TRUE(openedFromCode().contains(entry))
            << entry.toStdString() << " is registered, but no route opens it and the list of "
            << "screens opened from code does not name it";
    }
    // A name on the list that a route opens now, or that is no longer registered, is
    // out of date.
    for (auto it = openedFromCode().cbegin(); it != openedFromCode().cend(); ++it) {
        EXPECT_TRUE(withoutRoute.contains(it.key()))
            << it.key().toStdString() << " (" << it.value()
            << ") is listed as opened from code, but a route opens it or it is not registered";
    }
}

} // namespace
