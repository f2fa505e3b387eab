#include "core/navigation/QXRoutes.h"

#include "AppStateTestFixture.h"
#include "core/navigation/AppMap.h"

namespace {

// One row of the table check: the built URL, the literal it must equal, the class the navigator
// must choose and the number it must extract; fixed routes without an id expect 0.
struct BuiltRoute
{
    QString url;
    const char* expected;
    const char* className;
    qint64 argument;
};

class QXRoutesTest : public AppStateTestFixture
{
protected:
    void SetUp() override
    {
        AppStateTestFixture::SetUp();
        // The map is loaded on every test, after the fixture's own setup has run.
        AppMap::map()->loadMap();
    }
};

// Every URL the app builds lands on the row it is meant for, with its number.
TEST_F(QXRoutesTest, BuiltUrlsMatchTheirRowsOfTheTable)
{
    // 9007199254740993 is 2^53 + 1, which a double cannot hold exactly, so these rows show the id
    // survives building and matching as a full 64-bit integer.
    const BuiltRoute cases[] = {
        { QXRoutes::user(42), "qx://user/42", "ProfileViewController", 42 },
        { QXRoutes::user(9007199254740993LL), "qx://user/9007199254740993", "ProfileViewController",
            9007199254740993LL },
        { QXRoutes::chat(7), "qx://message/chat/7", "ChattingViewController", 7 },
        { QXRoutes::footprintsMap(5), "qx://user/5/footprints/map", "FootprintsViewController", 5 },
        { QXRoutes::photo(11), "qx://media/photo/11", "MediaDetailViewController", 11 },
        { QXRoutes::feeling(12), "qx://media/feeling/12", "MediaDetailViewController", 12 },
        { QXRoutes::activity(9007199254740993LL), "qx://activity/9007199254740993",
            "ActivityDetailViewController", 9007199254740993LL },
        { QString(QXRoutes::kRoot), "qx://root", "QXRootViewController", 0 },
        { QString(QXRoutes::kWelcome), "qx://welcome", "QXWelcomeViewController", 0 },
        { QString(QXRoutes::kMain), "qx://main", "MenuViewController", 0 },
        { QString(QXRoutes::kFeeds), "qx://main/feeds", "FeedSwitchController", 0 },
        { QString(QXRoutes::kActivity), "qx://main/activity", "MainActivityViewController", 0 },
        { QString(QXRoutes::kSquare), "qx://main/square", "QXSquareViewController", 0 },
        { QString(QXRoutes::kSetting), "qx://main/setting", "QXSettingViewController", 0 },
        { QString(QXRoutes::kNearbySwitch), "qx://nearby/grid/switch", "NearBySwitchViewController",
            0 },
        { QString(QXRoutes::kMyFriends), "qx://user/me/friends/list", "FriendsListViewController",
            0 },
        { QString(QXRoutes::kMessageSwitch), "qx://message/switch", "MessageSwitchViewController",
            0 },
    };
    for (const BuiltRoute& c : cases) {
        EXPECT_EQ(c.url, QString::fromLatin1(c.expected));
        const std::optional<RouteMatch> match = AppMap::map()->navigator()->match(c.url);
        // ASSERT ends the test at the first unmatched URL, so match is never dereferenced when
        // empty; the streamed literal names the failing case.
        ASSERT_TRUE(match) << c.expected;
        EXPECT_EQ(match->className, QString::fromLatin1(c.className)) << c.expected;
        EXPECT_EQ(match->argument, c.argument) << c.expected;
    }
}

} // namespace
