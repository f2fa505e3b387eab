// Scrolling a feed of 1,000 notice rows of every kind, made by the feed's templates,
// offscreen: the time of one frame (a new offset: rows recycled, refilled with their
// styled text and placed), with and without drawing the table into an image as the
// screen would.
#include "bench/support/WidgetBenchMain.h"
#include "content/rows/QXNotifyTableViewCell.h"
#include "content/templates/FeedTemplate.h"
#include "core/app/AppAccount.h"
#include "core/model/QXActivity.h"
#include "core/model/QXMedia.h"
#include "platform/framework/table/ListDataSource.h"
#include "platform/framework/table/TableCellClass.h"
#include "platform/framework/table/TableView.h"
#include "shell/list/InstallShellList.h"
#include "shell/list/QXBaseTableViewVarHeightDelegate.h"
#include "shell/style/QXDefaultStyleSheet.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

namespace {

// Rows kept in the table; rows() skips notices that give no row until it has this many.
constexpr int kRows = 1000;
constexpr int kStep = 7; // points per frame, a brisk finger

// Gender alternates in noticeRow by i % 2, so both kinds of member styling appear.
QXUserPtr member(qint64 id, int gender)
{
    auto user = std::make_shared<QXUser>();
    user->setId(id);
    user->setNickname(QStringLiteral("咕友%1").arg(id));
    user->setGender(gender);
    return user;
}

// Types 6, 10 and 14 give an activity, with a thumbnail only for odd i. Of the media, 4 and 8 are
// photos with a thumbnail, 24 is a wall post and the rest are feelings. i % 3 == 1 gets the long,
// doubled text.
QXEntityPtr subject(int type, int i)
{
    const QString words = i % 3 == 1
        ? QStringLiteral("今天的天气真好，和朋友们一起去公园散步，看见很多花都开了。").repeated(2)
        : QStringLiteral("周末愉快");
    if (type == 6 || type == 10 || type == 14) {
        auto event = std::make_shared<QXActivity>();
        event->setId(5000 + i);
        event->setBody(words);
        event->setThumbnail(i % 2 ? QStringLiteral("/photo/origin/%1.jpg").arg(i) : QString());
        event->setStartTime(QDateTime(QDate(2013, 6, 1), QTime(15, 0)));
        event->setFinishedTime(QDateTime(QDate(2013, 6, 3), QTime(15, 0)));
        event->setCommentsSize(i % 7);
        return event;
    }
    auto medium = std::make_shared<QXMedia>();
    medium->setId(5000 + i);
    medium->setMediaType(type == 4 || type == 8 ? QXMediumPhoto
            : type == 24                        ? QXMediumWallPost
                                                : QXMediumFeeling);
    medium->setBody(words);
    if (type == 4 || type == 8)
        medium->setThumbnail(QStringLiteral("/photo/origin/%1.jpg").arg(i));
    medium->setCommentsSize(i % 7);
    return medium;
}

// Notices cycling through every type that has a row, made by the feed's templates.
TableItemPtr noticeRow(int i)
{
    // Nine types cycle, so row i has type kTypes[i % 9].
    static const int kTypes[] = { 4, 5, 6, 7, 8, 9, 10, 14, 24 };
    const int type = kTypes[i % int(std::size(kTypes))];
    auto notice = std::make_shared<QXNotify>();
    notice->setId(i + 1);
    notice->setType(type);
    notice->setSender(member(1000 + i % 50, i % 2));
    notice->setReceiver(member(2000 + i % 50, 0));
    notice->setOwner(member(3000 + i % 50, 1));
    notice->setSource(i % 8);
    // Times run back from now, one minute per index, so the time text depends on when the
    // benchmark runs.
    notice->setTime(QDateTime::currentDateTime().addSecs(-60L * i));
    // Every third notice gets a city.
    if (i % 3 == 0) {
        auto location = std::make_shared<QXLocation>();
        location->setCity(QStringLiteral("北京"));
        notice->setLocation(location);
    }
    // Type 7 notices carry no entity.
    if (type != 7)
        notice->setEntity(subject(type, i));
    auto comment = std::make_shared<QXComment>();
    comment->setBody(QStringLiteral("说得对 %1").arg(i));
    notice->setComment(comment);
    // May give no row; rows() drops those.
    return FeedTemplate::sharedTemplate()->itemForObject(notice);
}

// Gives every row the notice cell, whatever the item.
class NoticeSource final : public ListDataSource
{
public:
    using ListDataSource::ListDataSource;

    TableCellClass cellClassForObject(const TableView*, const TableItemPtr&) const override
    {
        return TableCellClass::of<QXNotifyTableViewCell>();
    }
};

QList<TableItemPtr> rows()
{
    QList<TableItemPtr> items;
    // i keeps counting past 999 when some notices give no row, until 1,000 rows are collected.
    for (int i = 0; items.size() < kRows; ++i) {
        if (TableItemPtr item = noticeRow(i))
            items.append(item);
    }
    return items;
}

// Source and delegate are declared before the table, so they are built before it and destroyed
// after it.
struct ScrollingFeed
{
    NoticeSource source { rows() };
    QXBaseTableViewVarHeightDelegate delegate { nullptr };
    TableView table;
    qreal y = 0;

    ScrollingFeed()
    {
        // Same size as the image in BM_FeedScrollFrameDrawn.
        table.resize(320, 416);
        table.setDelegate(&delegate);
        table.setDataSource(&source);
        // Lays out all rows once, in the constructor, so the benchmarks time frames only.
        table.reloadData();
    }

    void nextFrame()
    {
        // Wraps to the top past the last offset, so any number of iterations stays within the
        // content.
        y += kStep;
        if (y > table.maximumContentOffsetY())
            y = 0;
        table.setContentOffset(QPointF(0, y));
        // What the event loop does between frames: parts of recycled rows go.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

void BM_FeedScrollFrame(benchmark::State& state)
{
    ScrollingFeed feed;
    for (auto _ : state)
        feed.nextFrame();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FeedScrollFrame)->Unit(benchmark::kMicrosecond);

void BM_FeedScrollFrameDrawn(benchmark::State& state)
{
    ScrollingFeed feed;
    // One image, reused every frame; only rendering is timed.
    QImage frame(320, 416, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        feed.nextFrame();
        // Scoped to the iteration, so painting ends each frame.
        QPainter painter(&frame);
        feed.table.render(&painter);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FeedScrollFrameDrawn)->Unit(benchmark::kMicrosecond);

void setUp()
{
    AppAccount::account().setType(QXAccountTypeOwn);
    // An own account, set before any row is made.
    AppAccount::account().setId(1);
    QXDefaultStyleSheet::install();
    installShellList();
}

} // namespace

int main(int argc, char** argv)
{
    return runWidgetBenchmarks(argc, argv, setUp);
}
