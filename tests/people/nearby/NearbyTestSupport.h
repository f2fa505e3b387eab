/*
 * Builds the fixture that every nearby screen test shares: SetUp sets the device position, serves
 * 30 people and registers the nearby routes and a profile route, all before any screen opens.
 * Tests may call serve again to replace the world the route answers from. pageBody reads failing,
 * failOnce, ownPageSize and pageIndexes on each request, so changing them between loads affects
 * the next page asked. ProfileStandIn objects made by the profile route are recorded in profiles
 * so tests can check which user a tap opened.
 */
#pragma once

// The nearby screens over a fake server that knows a list of users around the
// device, answers pages of any size, filters by gender and fails the pages it is told
// to fail; the profile route opens a stand-in that remembers its user.

#include "core/location/QXLocationManager.h"
#include "core/model/QXLocation.h"
#include "core/navigation/AppMap.h"
#include "people/nearby/InstallNearby.h"
#include "platform/framework/table/TableView.h"
#include "platform/kit/Animator.h"
#include "platform/kit/Window.h"
#include "shell/style/QXDefaultStyleSheet.h"
#include "tests/core/ServerTestFixture.h"
#include "tests/platform/framework/TableTestSupport.h"
#include "tests/platform/kit/TouchTestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QSet>
#include <QTest>
#include <functional>

namespace nearbytest {

// Upper bound for every wait on loading or screen changes.
constexpr int kWaitMs = 5000;
// The person at index i has id kFirstId + i, so index 6 is 2007.
constexpr qint64 kFirstId = 2001;

struct NearbyPerson
{
    qint64 id;
    int gender; // 0, 1, or 2 for not given
    double distance;
    QString tags;
    // A person without an avatar is served with no url field.
    bool avatar = true;
};

// `count` people, nearest first, alternating women and men.
inline QList<NearbyPerson> people(int count)
{
    QList<NearbyPerson> list;
    for (int i = 0; i < count; ++i)
        list.append({ kFirstId + i, i % 2, 0.25 * (i + 1), QStringLiteral("跑步,咖啡") });
    return list;
}

class ProfileStandIn final : public Screen
{
public:
    explicit ProfileStandIn(qint64 userId)
        : userId(userId)
    { }
    const qint64 userId;
};

class NearbyScreenTest : public ServerTestFixture
{
protected:
    void SetUp() override
    {
        ServerTestFixture::SetUp();
        // Sets the animation time scale to 0 for the test. TearDown puts it back to 1.
        Animator::setTimeScale(0);
        QXDefaultStyleSheet::install();
        // The position that the grid test expects in pageFilter.
        here(39.9139, 116.4109);
        serve(people(30));

        AppMap::map()->loadMap();
        installNearby();
        // Each opened profile is appended before ownership moves out. profiles holds QPointers, so
        // an entry reads null once its screen is deleted.
        AppMap::map()->registerScreen(QStringLiteral("ProfileViewController"),
            QStringLiteral("initWithUserId:"), [this](qint64 id) {
                auto profile = std::make_unique<ProfileStandIn>(id);
                profiles.append(profile.get());
                return profile;
            });
        window = std::make_unique<Window>();
        AppMap::map()->navigator()->setWindow(window.get());
        window->makeKeyAndVisible();
    }

    void TearDown() override
    {
        // Drop the window first, then run deferred deletions, so the screens are gone before the
        // style categories are removed.
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QXDefaultStyleSheet::removeCategoriesForTests();
        Animator::setTimeScale(1);
        ServerTestFixture::TearDown();
    }

    static void here(double latitude, double longitude)
    {
        auto location = std::make_shared<QXLocation>();
        location->setLatitude(latitude);
        location->setLongitude(longitude);
        QXLocationManager::sharedLocationManager().setLatestLocation(location);
    }

    // Serves `world` at GET users.cn.json; the pages in `failing` answer 500 (each once
    // when `failOnce`).
    void serve(QList<NearbyPerson> world)
    {
        m_world = std::move(world);
        // The route captures this and reads failing and failOnce on each request, not at serve
        // time.
        server.route("GET", QStringLiteral("users.cn.json"), [this](const FakeServerRequest& r) {
            const int page = r.queryValue(QStringLiteral("pageNumber")).toInt();
            if (failing.contains(page)) {
                // Removing the page makes the next request for it succeed. With failOnce false the
                // page keeps failing.
                if (failOnce)
                    failing.remove(page);
                return FakeServerReply::error(500, 1001);
            }
            return FakeServerReply::json(pageBody(r));
        });
    }

    QByteArray pageBody(const FakeServerRequest& request) const
    {
        const QString filter = request.queryValue(QStringLiteral("pageFilter"));
        int gender = -1;
        // Reads the single digit after "gender==", so "gender==1;map_…" filters to men. A filter
        // without the prefix keeps everyone (-1).
        if (filter.startsWith(QStringLiteral("gender==")))
            gender = filter.mid(8, 1).toInt();
        QList<NearbyPerson> matching;
        for (const NearbyPerson& person : m_world) {
            if (gender < 0 || person.gender == gender)
                matching.append(person);
        }
        const int page = request.queryValue(QStringLiteral("pageNumber")).toInt();
        // ownPageSize overrides the size the client asked for.
        const int size = ownPageSize > 0
            ? ownPageSize
            : request.queryValue(QStringLiteral("pageSize")).toInt();
        QList<int> indexes;
        if (pageIndexes) {
            indexes = pageIndexes(page);
        } else {
            // For example, page 2 at size 24 of 30 matching gives indexes 24 to 29, and page 3
            // gives none.
            for (int i = (page - 1) * size; i < page * size && i < matching.size(); ++i)
                indexes << i;
        }
        QJsonArray users;
        for (const int i : std::as_const(indexes)) {
            // Indexes from pageIndexes that fall outside the matching list are skipped.
            if (i < 0 || i >= matching.size())
                continue;
            const NearbyPerson& p = matching.at(i);
            QJsonObject user { { QStringLiteral("id"), p.id },
                { QStringLiteral("nickname"), QStringLiteral("用户%1").arg(p.id) },
                { QStringLiteral("gender"), p.gender }, { QStringLiteral("distance"), p.distance },
                { QStringLiteral("tags"), p.tags } };
            if (p.avatar)
                user.insert(QStringLiteral("url"), QStringLiteral("/img/avatar-%1.jpg").arg(p.id));
            users.append(user);
        }
        // @count is the total number matching, not the length of this page. With 5 people served
        // three a page, page 1 reports 5 and the client keeps its more row.
        const QJsonObject body { { QStringLiteral("@count"), matching.size() },
            { QStringLiteral("user"), users } };
        return QJsonDocument(body).toJson(QJsonDocument::Compact);
    }

    QStringList pagesAsked() const
    {
        QStringList pages;
        // Only users.cn.json requests count, in the order they were made.
        for (const FakeServerRequest& request : server.requests()) {
            if (request.path.endsWith(QStringLiteral("users.cn.json")))
                pages << request.queryValue(QStringLiteral("pageNumber"));
        }
        return pages;
    }

    static bool waitUntilIdle(RequestModel* model)
    {
        // Returns false when the model is null or still loading after kWaitMs.
        return QTest::qWaitFor([model] { return model && !model->isLoading(); }, kWaitMs);
    }

    // Lets queued layout and deletions run.
    static void settle()
    {
        // Three passes let work that is queued by earlier queued work run too.
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    static void tapRow(TableView* table, int row)
    {
        table->scrollToRowAtIndexPath({ 0, row }, TableView::ScrollPosition::None, false);
        // The row's rectangle is in content coordinates, so subtracting contentOffset gives the
        // point to tap in the view.
        touch::tap(
            table, table->rectForRowAtIndexPath({ 0, row }).center() - table->contentOffset());
        settle();
    }

    static void tapWidget(QWidget* widget)
    {
        // Clicks the centre of the widget with the left button.
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
        settle();
    }

    std::unique_ptr<Window> window;
    QList<QPointer<ProfileStandIn>> profiles;
    QSet<int> failing;
    bool failOnce = true;
    // For example, 3 makes every page hold at most three users.
    int ownPageSize = 0; // the server's own page size whatever is asked (0: as asked)
    // When set: the indexes into the matching users of what page N holds, whatever its
    // size (the server's order moved between pages).
    std::function<QList<int>(int)> pageIndexes;

private:
    // The people the route answers from. Replaced by each call to serve.
    QList<NearbyPerson> m_world;
};

} // namespace nearbytest
