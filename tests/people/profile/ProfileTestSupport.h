/*
 * Provides the screen and fixture used by the profile row tests. RecordingProfileScreen shows one
 * user's profile through a ProfileSectionedDataSource. It answers each action hook by appending
 * the hook's name to `calls`. ProfileTest points the fake server at its own fields, so a test
 * edits `profiles`, `wallSize`, `failingPages` or the delays before opening a screen. showProfile
 * opens the screen in a fresh window and waits until the profile and its first wall page are in.
 * TearDown clears the relation lists and the window, then flushes deferred deletions, so no test
 * leaks cells or friendships into the next.
 */
#pragma once

#include "core/app/AppAccount.h"
#include "core/model/QXSetting.h"
#include "people/profile/ProfileActions.h"
#include "people/profile/ProfileSectionedDataSource.h"
#include "people/profile/ProfileUserCellItem.h"
#include "platform/framework/table/TableScreen.h"
#include "platform/kit/Animator.h"
#include "platform/kit/NavigationStack.h"
#include "platform/kit/ScreenDriver.h"
#include "platform/kit/Window.h"
#include "shell/style/QXDefaultStyleSheet.h"
#include "tests/core/ServerTestFixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>
#include <memory>

// A plain list screen showing a profile's rows, answering the rows' actions by noting
// their names.
class RecordingProfileScreen final : public TableScreen, public ProfileActions
{
public:
    // Variable-height rows let each row's own row height apply, which the geometry checks rely on.
    explicit RecordingProfileScreen(qint64 userId)
        : m_userId(userId)
    {
        setVariableHeightRows(true);
    }

    // The cast holds because createModel only ever installs this data source type.
    [[nodiscard]] ProfileSectionedDataSource* source() const
    {
        return static_cast<ProfileSectionedDataSource*>(dataSource());
    }

    // Hook names in call order; tests clear it between phases.
    QStringList calls;

    void selectAvatar() override { calls << QStringLiteral("selectAvatar"); }
    void selectBackground() override { calls << QStringLiteral("selectBackground"); }
    void showProfileUpdate() override { calls << QStringLiteral("showProfileUpdate"); }
    void showChattingView() override { calls << QStringLiteral("showChattingView"); }
    void showWallPostCompose() override { calls << QStringLiteral("showWallPostCompose"); }
    void addFriend() override { calls << QStringLiteral("addFriend"); }
    void acceptFriend() override { calls << QStringLiteral("acceptFriend"); }
    void declineFriend() override { calls << QStringLiteral("declineFriend"); }
    void removeFriend() override { calls << QStringLiteral("removeFriend"); }
    void selectReportAndBlock() override { calls << QStringLiteral("selectReportAndBlock"); }
    void showAvatarDetail() override { calls << QStringLiteral("showAvatarDetail"); }
    void reportUser() override { calls << QStringLiteral("reportUser"); }
    void blockUser() override { calls << QStringLiteral("blockUser"); }
    void showAlbumList() override { calls << QStringLiteral("showAlbumList"); }
    void showFeelingsList() override { calls << QStringLiteral("showFeelingsList"); }
    void showActivitiesList() override { calls << QStringLiteral("showActivitiesList"); }
    void showFriendsList() override { calls << QStringLiteral("showFriendsList"); }
    void showFootprints() override { calls << QStringLiteral("showFootprints"); }
    void showVisitersList() override { calls << QStringLiteral("showVisitersList"); }

protected:
    // The data source is built for the id given at construction.
    void createModel() override { setDataSource(new ProfileSectionedDataSource(m_userId)); }

private:
    qint64 m_userId;
};

// A signed-in member (1001) and a fake server that answers profiles from `profiles`
// and walls from `walls` (every post of a wall, served in pages).
class ProfileTest : public ServerTestFixture
{
protected:
    void SetUp() override
    {
        // The base SetUp runs first so the fake server exists before routes are added. A time
        // scale of 0 makes animations finish at once, so taps and scrolls settle within one event
        // pass.
        ServerTestFixture::SetUp();
        Animator::setTimeScale(0);
        QXDefaultStyleSheet::install();
        AppAccount::installModelHooks();
        // Profile requests go to profileReply and wall requests to wallReply; each reads the
        // fixture's fields when the request arrives.
        server.route("GET", QStringLiteral("users/*.cn.json"),
            [this](const FakeServerRequest& request) { return profileReply(request); });
        server.route("GET", QStringLiteral("users/*/doodles.cn.json"),
            [this](const FakeServerRequest& request) { return wallReply(request); });
    }

    void TearDown() override
    {
        // The window goes first, so its cells are gone before the account lists are cleared. Then
        // repeated rounds of deferred deletion also delete objects that are queued for deletion
        // while earlier ones are being deleted.
        m_window.reset();
        AppAccount& account = AppAccount::account();
        account.setFriendsId({});
        account.setFriendsInvitedId({});
        account.setFriendsUnapprovedId({});
        for (int i = 0; i < 5; ++i)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QXDefaultStyleSheet::removeCategoriesForTests();
        Animator::setTimeScale(1);
        ServerTestFixture::TearDown();
    }

    // The default profile JSON. Its fixed counts (2 friends, 3 photos, 4 feelings) and its per-id
    // signature are what screen tests compute their expectations from.
    static QJsonObject userJson(qint64 id, const QString& nickname)
    {
        return QJsonObject { { "id", id }, { "nickname", nickname }, { "gender", 1 },
            { "signature", QStringLiteral("签名%1").arg(id) }, { "friendsSize", 2 },
            { "createPhotosSize", 3 }, { "createEmotionsSize", 4 }, { "createEventsSize", 5 } };
    }

    // A wall post whose text carries its id; the creator defaults to 2002.
    static QJsonObject post(qint64 id, qint64 creator = 2002)
    {
        return QJsonObject { { "id", id }, { "mediumType", 2 },
            { "description", QStringLiteral("留言%1").arg(id) },
            { "creator",
                QJsonObject { { "id", creator }, { "nickname", QStringLiteral("写的人") } } } };
    }

    FakeServerReply profileReply(const FakeServerRequest& request)
    {
        // Takes the path after the first slash, then the part before the first dot:
        // "users/42.cn.json" becomes "42.cn.json", then "42", then 42.
        const qint64 id = request.apiPath.section(QLatin1Char('/'), 1)
                              .section(QLatin1Char('.'), 0, 0)
                              .toLongLong();
        // When set, the override answers every profile request, whatever the id.
        if (profileOverride)
            return *profileOverride;
        // An id missing from `profiles` gets the default JSON with a generated nickname.
        QJsonObject user = profiles.value(id, userJson(id, QStringLiteral("用户%1").arg(id)));
        return FakeServerReply::json(QJsonDocument(user).toJson());
    }

    FakeServerReply wallReply(const FakeServerRequest& request)
    {
        // Pages start at 1: page 2 with size 20 covers posts 20 to 39, and the range is cut off at
        // wallSize.
        const int page = request.queryValue(QStringLiteral("pageNumber")).toInt();
        const int size = request.queryValue(QStringLiteral("pageSize")).toInt();
        // A failing page fails only once and is removed from the set, so a retry of the same page
        // succeeds.
        if (failingPages.contains(page)) {
            failingPages.remove(page);
            return FakeServerReply::json("{}", 500);
        }
        QJsonArray items;
        for (int i = (page - 1) * size; i < std::min<int>(wallSize, page * size); ++i)
            items.append(post(9000 + i));
        // @count is always the whole wall. With exactly one item and singleObject set, "medium"
        // holds a bare object instead of a one-element array. With no items the key is left out.
        QJsonObject reply { { "@count", wallSize } };
        if (items.size() == 1 && singleObject)
            reply.insert(QStringLiteral("medium"), items.first());
        else if (!items.isEmpty())
            reply.insert(QStringLiteral("medium"), items);
        FakeServerReply answer = FakeServerReply::json(QJsonDocument(reply).toJson());
        // Pages without an entry in wallDelayMs are answered with no delay.
        answer.delayMs = wallDelayMs.value(page, 0);
        return answer;
    }

    QList<FakeServerRequest> requestsTo(const QString& part) const
    {
        QList<FakeServerRequest> found;
        // Matches by substring anywhere in the API path.
        for (const FakeServerRequest& request : server.requests()) {
            if (request.apiPath.contains(part))
                found << request;
        }
        return found;
    }

    // Shows a profile screen on a phone window and waits for its wall's first page.
    RecordingProfileScreen* showProfile(qint64 userId)
    {
        // Replacing the window destroys any screen shown earlier in the same test.
        m_window = std::make_unique<Window>();
        auto owned = std::make_unique<RecordingProfileScreen>(userId);
        auto* screen = owned.get();
        m_window->setRootScreen(new NavigationStack(std::move(owned)));
        m_window->makeKeyAndVisible();
        m_driver = std::make_unique<ScreenDriver>(m_window.get());
        // EXPECT rather than ASSERT, because the function must still return the screen.
        EXPECT_TRUE(waitForWall(screen->source()->model()));
        return screen;
    }

    static bool waitForWall(ProfileViewModel* model, int ms = 5000)
    {
        // Ready means the profile has loaded and no profile, wall page or wall wait is pending.
        // Events are processed once more afterwards so queued row updates reach the table.
        const bool ok = QTest::qWaitFor(
            [model] {
                return model->isLoaded() && !model->isLoading() && !model->isLoadingWallPage()
                    && !model->isWaitingForWall();
            },
            ms);
        QCoreApplication::processEvents();
        return ok;
    }

    static bool waitIdle(ProfileViewModel* model, int ms = 5000)
    {
        // A looser wait: it only requires that nothing is loading, so it also succeeds before a
        // first load or after a failed one.
        const bool ok = QTest::qWaitFor(
            [model] { return !model->isLoading() && !model->isLoadingWallPage(); }, ms);
        QCoreApplication::processEvents();
        return ok;
    }

    // Profile JSON by user id, read on each profile request.
    QHash<qint64, QJsonObject> profiles;
    std::optional<FakeServerReply> profileOverride;
    // Total posts on every wall served by wallReply.
    int wallSize = 3;
    bool singleObject = true;
    // Page numbers whose next request answers 500.
    QSet<int> failingPages;
    // Delay in milliseconds per wall page number.
    QHash<int, int> wallDelayMs;
    std::unique_ptr<Window> m_window;
    std::unique_ptr<ScreenDriver> m_driver;
};
