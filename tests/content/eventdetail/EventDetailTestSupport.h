/*
 * Test support for the event detail screen, built around one `ServedEvent` instance inside a
 * fixture. The fake server's event and comment routes answer from that instance: each reply's JSON
 * is built from its fields when the request arrives, and each request is logged in `asked` in
 * arrival order. Tests therefore edit `served` before calling `open()`. The fixture also reads the
 * screen back as row labels and the top alert as text, and can answer alerts through the driver.
 */
#pragma once

// An event and its comments as the fake server holds them, and the detail screen shown
// over a root screen the way the app pushes it.
#include "content/eventdetail/ActivityDetailDataSource.h"
#include "content/eventdetail/ActivityDetailModel.h"
#include "content/eventdetail/ActivityDetailViewController.h"
#include "core/app/AppAccount.h"
#include "core/model/QXModelHooks.h"
#include "platform/framework/table/SectionDataSource.h"
#include "platform/framework/table/TableObjectItem.h"
#include "tests/content/square/ContentScreenFixture.h"

#include <QDateTime>
#include <QJsonArray>
#include <QPointer>

namespace eventtest {

// 2^32 + 5: cut to 32 bits it would be event 5.
inline constexpr qint64 kFarEvent = (qint64(1) << 32) + 5;
// Creator of the served event and first participant by default.
inline constexpr qint64 kOrganiser = 2001;
// The signed-in member of the fixture.
inline constexpr qint64 kMember = 1001;

inline QJsonObject userJson(qint64 id, const QString& nickname, int gender = 1)
{
    return { { "id", id }, { "nickname", nickname }, { "gender", gender } };
}

inline QJsonObject commentJson(qint64 id)
{
    // The creator id is 5000 plus the comment id, so comment 3 comes from user 5003.
    return { { "id", id }, { "bodyV3_1", QStringLiteral("评论%1").arg(id) },
        { "creator", userJson(5000 + id, QStringLiteral("评论者%1").arg(id)) } };
}

inline qint64 msFromNow(qint64 hours)
{
    // Computed at each call, so negative hours give times in the past: -2 is two hours before now.
    return QDateTime::currentMSecsSinceEpoch() + hours * 3600 * 1000;
}

// What the server says about the event; the tests change it before opening the screen.
struct ServedEvent
{
    qint64 id = kFarEvent;
    qint64 creator = kOrganiser;
    QString body = QStringLiteral("周六一起去香山看日落");
    QString city = QStringLiteral("北京市");
    QString remark = QStringLiteral("香山公园东门");
    bool located = true;
    bool ended = false;
    bool withDates = true;
    QList<qint64> participants { kOrganiser, 3001, 3002 };
    QList<qint64> comments; // newest first
    bool singleComment = false;
    int commentPageSize = 0; // the server's own page size (0: the size asked)
    // Holds the comment pages back until it opens; each is made when its request comes.
    QPointer<FakeServerGate> pageGate;
    int status = 200;
    QStringList asked; // "event" or "comments N" in the order asked

    QJsonObject event() const
    {
        QJsonObject json { { "id", id }, { "description", body },
            { "creator", userJson(creator, QStringLiteral("组织者")) },
            { "createTime", msFromNow(-2) }, { "fromClient", 1 } };
        // An ended event started 30 hours ago and ended 27 hours ago; otherwise it starts in 20
        // hours and ends in 23, three hours long either way.
        if (withDates) {
            json.insert("startTime", ended ? msFromNow(-30) : msFromNow(20));
            json.insert("endTime", ended ? msFromNow(-27) : msFromNow(23));
        }
        if (located) {
            json.insert("location",
                QJsonObject { { "city", city }, { "mark", remark },
                    { "coordinate", QJsonObject { { "latitude", 39.99 }, { "longitude", 116.19 } } } });
        }
        QJsonArray users;
        for (qint64 user : participants)
            users.append(userJson(user, QStringLiteral("参加者%1").arg(user), int(user % 2)));
        // A single participant is sent as a bare object rather than a one-element array, while
        // @count is always the number of participants.
        json.insert("follower",
            QJsonObject { { "@count", users.size() },
                { "user", users.size() == 1 ? QJsonValue(users.first()) : QJsonValue(users) } });
        return json;
    }

    FakeServerReply eventReply()
    {
        asked << QStringLiteral("event");
        // The request is logged before the status check, so a failing reply still shows up in
        // `asked`, with an empty object as its body.
        if (status != 200)
            return FakeServerReply::json("{}", status);
        return FakeServerReply::json(QJsonDocument(event()).toJson());
    }

    FakeServerReply commentPage(const FakeServerRequest& request)
    {
        const int number = request.queryValue(QStringLiteral("pageNumber")).toInt();
        // A nonzero commentPageSize overrides the size the client asked for, letting tests serve
        // pages of a different size than requested.
        const int size = commentPageSize > 0
            ? commentPageSize
            : request.queryValue(QStringLiteral("pageSize")).toInt();
        asked << QStringLiteral("comments %1").arg(number);
        QJsonArray items;
        // Pages are 1-based: page 2 of size 10 covers indices 10 to 19, cut at the list's end, so
        // a page past the end or a size of 0 gives an empty array.
        for (qsizetype i = qsizetype(number - 1) * size; i < comments.size() && i < qsizetype(number) * size; ++i)
            items.append(commentJson(comments.at(i)));
        // @count is the total number of comments, not the number on this page.
        QJsonObject reply { { "@count", int(comments.size()) } };
        reply.insert("comment",
            singleComment && items.size() == 1 ? QJsonValue(items.first()) : QJsonValue(items));
        FakeServerReply answer = FakeServerReply::json(QJsonDocument(reply).toJson());
        answer.heldBy = pageGate;
        return answer;
    }

    void setCommentCount(int count)
    {
        comments.clear();
        // Ids count down so the list is newest first: a count of 3 gives 3, 2, 1.
        for (int i = count; i >= 1; --i)
            comments << i;
    }
};

class EventDetailFixture : public contenttest::ContentScreenFixture
{
protected:
    void SetUp() override
    {
        ContentScreenFixture::SetUp();
        // Events read who organised them and who signed up from the account.
        AppAccount::installModelHooks();
        // Both handlers capture the fixture and call into `served`, so they see whatever the test
        // set before the request arrives.
        server.route("GET", QStringLiteral("events/*/comments.cn.json"),
            [this](const FakeServerRequest& request) { return served.commentPage(request); });
        server.route("GET", QStringLiteral("events/*.cn.json"),
            [this](const FakeServerRequest&) { return served.eventReply(); });
    }

    void TearDown() override
    {
        ContentScreenFixture::TearDown();
        // Hooks installed in SetUp are reset after the base teardown has run.
        QXModelHooks::reset();
    }

    ActivityDetailViewController* open()
    {
        // The id is read when open() is called, so tests must set served.id first.
        return show(new ActivityDetailViewController(served.id));
    }

    // Section titles and rows: "[title]", "event", "comment N", "更多".
    static QStringList rowsOf(TableScreen* screen)
    {
        QStringList out;
        auto* source = qobject_cast<SectionDataSource*>(screen->dataSource());
        // A screen without a SectionDataSource yields an empty list.
        if (!source)
            return out;
        for (const TableSection& section : source->sections()) {
            if (!section.title.isEmpty())
                out << QStringLiteral("[%1]").arg(section.title);
            for (const TableItemPtr& item : section.items) {
                // Any row that is neither the event nor a comment row falls through to the last
                // label.
                if (TableObjectItem<QXActivity>::objectOf(item))
                    out << QStringLiteral("event");
                else if (const auto* row = dynamic_cast<const QXCommentTableViewItem*>(item.get()))
                    out << QStringLiteral("comment %1").arg(row->object()->id());
                else
                    out << QStringLiteral("更多");
            }
        }
        return out;
    }

    QString topAlert() const
    {
        const auto entry = QXAlertViewManager::sharedAlertViewManager()->topEntry();
        if (!entry)
            return {};
        // A loading alert with message m reads "loading|m"; with no alert the result is an empty
        // string.
        return (entry->isLoading() ? QStringLiteral("loading") : entry->title()) + u'|'
            + entry->message();
    }

    void answerAlert(const QString& button)
    {
        std::optional<DriverResult> result;
        driver->run(QStringLiteral("alert ") + button, [&](const DriverResult& r) { result = r; });
        // ASSERT returns from this function on timeout, so result is only dereferenced once it has
        // a value.
        ASSERT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, 8000));
        EXPECT_TRUE(result->ok) << result->message.toStdString();
        // Lets work queued by the button press run before the test checks the screen.
        QCoreApplication::processEvents();
    }

    bool waitForAlert(const QString& expected, int ms = 5000)
    {
        // Polls until the top alert matches exactly, returning false after ms milliseconds.
        return QTest::qWaitFor([&] { return topAlert() == expected; }, ms);
    }

    ServedEvent served;
};

} // namespace eventtest
