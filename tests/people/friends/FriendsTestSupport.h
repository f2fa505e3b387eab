#pragma once

// A member (1001) on a fake server whose user lists (friends, visitors, blocked
// users) live in the test and change with the requests, and a window to show a
// list screen in as a user sees it.

#include "core/navigation/AppMap.h"
#include "platform/framework/table/SectionDataSource.h"
#include "platform/framework/table/TableObjectItem.h"
#include "platform/framework/table/TableScreen.h"
#include "platform/kit/Animator.h"
#include "platform/kit/NavigationStack.h"
#include "platform/kit/ScreenDriver.h"
#include "platform/kit/Window.h"
#include "platform/net/Request.h"
#include "shell/alert/QXAlertViewManager.h"
#include "shell/list/QXEmptyListItem.h"
#include "shell/style/QXDefaultStyleSheet.h"
#include "tests/core/ServerTestFixture.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMouseEvent>
#include <QPointer>
#include <QTest>
#include <QWindow>
#include <algorithm>
#include <functional>

namespace friendstest {

inline QJsonObject userJson(qint64 id, const QString& nickname, int gender = 1)
{
    return QJsonObject { { "id", id }, { "nickname", nickname }, { "gender", gender },
        { "tags", QStringLiteral("旅行,摄影") },
        { "location", QJsonObject { { "city", QStringLiteral("北京市") } } } };
}

// A user list the fake server pages through: {"@count": n, key: [...]}.
struct ServedList
{
    QString key = QStringLiteral("user");
    QList<QJsonObject> users;
    bool fail = false;
    int countBeyond = 0; ///< added to the "@count" the server reports
    int ownPageSize = 0; ///< the server's own page size whatever is asked (0: as asked)
    QList<int> pagesAsked;
    std::function<void(int)> beforePage; ///< runs before page N is made
    std::function<void()> afterPage; ///< runs after each page is served
    QPointer<FakeServerGate> holdBy; ///< holds the pages served while it is shut
    /// When set: the indexes into `users` of what page N holds, whatever its size (the
    /// server's order moved between pages).
    std::function<QList<int>(int)> pageIndexes;

    FakeServerReply page(const FakeServerRequest& request)
    {
        const int number = request.queryValue(QStringLiteral("pageNumber")).toInt();
        const int size = ownPageSize > 0
            ? ownPageSize
            : request.queryValue(QStringLiteral("pageSize")).toInt();
        pagesAsked << number;
        if (beforePage)
            beforePage(number);
        if (fail)
            return FakeServerReply::json("{}", 500);
        QJsonArray items;
        if (pageIndexes) {
            for (const int i : pageIndexes(number))
                items.append(users.value(i));
        } else {
            for (qsizetype i = qsizetype(number - 1) * size;
                 i < users.size() && i < qsizetype(number) * size; ++i)
                items.append(users.at(i));
        }
        const QJsonObject reply { { "@count", users.size() + countBeyond }, { key, items } };
        if (afterPage)
            afterPage();
        FakeServerReply served = FakeServerReply::json(QJsonDocument(reply).toJson());
        served.heldBy = holdBy;
        return served;
    }

    bool remove(qint64 id)
    {
        for (qsizetype i = 0; i < users.size(); ++i) {
            if (users.at(i).value(u"id").toInteger() == id) {
                users.removeAt(i);
                return true;
            }
        }
        return false;
    }

    void fill(qint64 firstId, int count, const QString& prefix = QStringLiteral("好友"))
    {
        for (int i = 0; i < count; ++i)
            users.append(userJson(firstId + i, QStringLiteral("%1%2").arg(prefix).arg(i + 1)));
    }
};

class FriendsScreenTest : public ServerTestFixture
{
protected:
    void SetUp() override
    {
        ServerTestFixture::SetUp();
        Animator::setTimeScale(0);
        QXDefaultStyleSheet::install();
        AppMap::map()->loadMap();
        AppMap::map()->registerScreen(QStringLiteral("ProfileViewController"),
            QStringLiteral("initWithUserId:"), [this](qint64 id) -> std::unique_ptr<Screen> {
                profilesOpened << id;
                return nullptr;
            });
        window = std::make_unique<Window>();
        AppMap::map()->navigator()->setWindow(window.get());
        driver = std::make_unique<ScreenDriver>(window.get());
    }

    void TearDown() override
    {
        driver.reset();
        window.reset();
        QXAlertViewManager::sharedAlertViewManager()->cleanupAllViews();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QXDefaultStyleSheet::removeCategoriesForTests();
        Animator::setTimeScale(1);
        ServerTestFixture::TearDown();
    }

    // Shows `screen` over a root screen and waits for its first load.
    template <class S> S* show(std::unique_ptr<S> screen) { return show(screen.release()); }
    template <class S> S* show(S* screen)
    {
        stack = new NavigationStack(std::make_unique<Screen>());
        root = stack->rootScreen();
        window->setRootScreen(stack);
        window->makeKeyAndVisible();
        stack->push(std::unique_ptr<Screen>(screen), false);
        waitIdle(screen);
        return screen;
    }

    static void waitIdle(TableScreen* screen)
    {
        EXPECT_TRUE(QTest::qWaitFor(
            [screen] { return screen->model() && !screen->model()->isLoading(); }, 5000));
        QCoreApplication::processEvents();
    }

    // Section titles and rows as text: "[title]" then each row's nickname or text.
    static QStringList rows(TableScreen* screen)
    {
        QStringList out;
        auto* source = qobject_cast<SectionDataSource*>(screen->dataSource());
        if (!source)
            return out;
        for (const TableSection& section : source->sections()) {
            if (!section.title.isEmpty())
                out << QStringLiteral("[%1]").arg(section.title);
            for (const TableItemPtr& item : section.items) {
                if (const QXUserPtr user = TableObjectItem<QXUser>::objectOf(item))
                    out << user->nickname();
                else if (const auto* empty = dynamic_cast<const QXEmptyListItem*>(item.get()))
                    out << empty->text();
                else
                    out << QStringLiteral("<row>");
            }
        }
        return out;
    }

    // The nicknames of the user rows, in order.
    static QStringList userNames(TableScreen* screen)
    {
        QStringList names;
        auto* source = qobject_cast<SectionDataSource*>(screen->dataSource());
        for (const TableSection& section : source->sections()) {
            for (const TableItemPtr& item : section.items) {
                if (const QXUserPtr user = TableObjectItem<QXUser>::objectOf(item))
                    names << user->nickname();
            }
        }
        return names;
    }

    static int userRows(TableScreen* screen) { return int(userNames(screen).size()); }

    // Whether a page request of `model` has gone out and waits for its reply.
    static bool pageRequestOnItsWay(RequestModel* model)
    {
        const QList<Request*> requests = model->findChildren<Request*>();
        return std::any_of(requests.cbegin(), requests.cend(),
            [](const Request* request) { return request->isInFlight(); });
    }

    // "好友3" to "好友5" for (3, 5).
    static QStringList numbered(int from, int to, const QString& prefix = QStringLiteral("好友"))
    {
        QStringList names;
        for (int i = from; i <= to; ++i)
            names << QStringLiteral("%1%2").arg(prefix).arg(i);
        return names;
    }

    // Loads "more" until the list ends, as often as `limit` at most.
    static void readToTheEnd(TableScreen* screen, int limit = 10)
    {
        for (int i = 0; i < limit && screen->model()->hasMore(); ++i) {
            screen->model()->load(RequestModel::kCachePolicyNetwork, true);
            waitIdle(screen);
        }
    }

    // One step of a finger at `pos` (window points), as the window system delivers it:
    // a press, a move with the finger down, or the release.
    void finger(QEvent::Type type, const QPointF& pos)
    {
        const Qt::MouseButtons buttons
            = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(
            type, pos, pos, window->mapToGlobal(pos), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(window->windowHandle(), &event);
    }

    // A finger drawn from `from` to `to` (window points), as the window system delivers it.
    void swipe(const QPointF& from, const QPointF& to)
    {
        finger(QEvent::MouseButtonPress, from);
        for (int i = 1; i <= 8; ++i)
            finger(QEvent::MouseMove, from + (to - from) * i / 8);
        finger(QEvent::MouseButtonRelease, to);
        QCoreApplication::processEvents();
    }

    QList<FakeServerRequest> requestsTo(const QString& pathStart) const
    {
        QList<FakeServerRequest> found;
        for (const FakeServerRequest& request : server.requests()) {
            if (request.apiPath.startsWith(pathStart))
                found << request;
        }
        return found;
    }

    QList<qint64> profilesOpened;
    std::unique_ptr<Window> window;
    std::unique_ptr<ScreenDriver> driver;
    Screen* root = nullptr;
    NavigationStack* stack = nullptr;
};

} // namespace friendstest
