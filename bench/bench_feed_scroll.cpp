// Scrolling a feed of 1,000 notice rows offscreen: the time of one frame (a new offset:
// rows recycled, refilled with their styled text and placed), with and without drawing
// the table into an image as the screen would.
#include "bench/support/WidgetBenchMain.h"
#include "content/rows/QXNotifyTableViewCell.h"
#include "core/app/AppAccount.h"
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

constexpr int kRows = 1000;
constexpr int kStep = 7; // points per frame, a brisk finger

// Notices of a few shapes: a short mood, a long one, a photo with a caption.
TableItemPtr noticeRow(int i)
{
    auto sender = std::make_shared<QXUser>();
    sender->setId(1000 + i % 50);
    sender->setNickname(QStringLiteral("咕友%1").arg(i % 50));
    sender->setGender(i % 2);
    auto notice = std::make_shared<QXNotify>();
    notice->setId(i + 1);
    notice->setSender(sender);
    notice->setSource(i % 8);
    notice->setTime(QDateTime::currentDateTime().addSecs(-60L * i));
    if (i % 3 == 0) {
        auto location = std::make_shared<QXLocation>();
        location->setCity(QStringLiteral("北京"));
        notice->setLocation(location);
    }
    auto entity = std::make_shared<QXEntity>();
    entity->setId(5000 + i);
    entity->setCommentsSize(i % 7);
    notice->setEntity(entity);
    const QString words = i % 3 == 1
        ? QStringLiteral("今天的天气真好，和朋友们一起去公园散步，看见很多花都开了。").repeated(3)
        : QStringLiteral("发布了新心情：周末愉快");
    const QString markup
        = QStringLiteral("<div><a class=\"listCreator:\" href=\"qx://user/%1\">%2</a>"
                         "<span class=\"listContent\">%3</span></div>")
              .arg(sender->id())
              .arg(sender->nickname(), words);
    return QXNotifyTableViewItem::itemWithObject(notice, StyledText::fromXhtml(markup),
        QStringLiteral("qx://media/photo/%1").arg(entity->id()));
}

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
    for (int i = 0; i < kRows; ++i)
        items.append(noticeRow(i));
    return items;
}

struct ScrollingFeed
{
    NoticeSource source { rows() };
    QXBaseTableViewVarHeightDelegate delegate { nullptr };
    TableView table;
    qreal y = 0;

    ScrollingFeed()
    {
        table.resize(320, 416);
        table.setDelegate(&delegate);
        table.setDataSource(&source);
        table.reloadData();
    }

    void nextFrame()
    {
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
    QImage frame(320, 416, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        feed.nextFrame();
        QPainter painter(&frame);
        feed.table.render(&painter);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FeedScrollFrameDrawn)->Unit(benchmark::kMicrosecond);

void setUp()
{
    AppAccount::account().setType(QXAccountTypeOwn);
    AppAccount::account().setId(1);
    QXDefaultStyleSheet::install();
    installShellList();
}

} // namespace

int main(int argc, char** argv)
{
    return runWidgetBenchmarks(argc, argv, setUp);
}
