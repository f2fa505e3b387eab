// Scrolling a 1,000-row list offscreen: the time of one frame (a new offset: rows
// recycled and placed), with and without drawing the table, and one frame of a fling
// (the list coasting and slowing down, drawn each 16 ms frame).
#include "bench/support/WidgetBenchMain.h"
#include "platform/framework/table/ListDataSource.h"
#include "platform/framework/table/TableTextItem.h"
#include "platform/framework/table/TableView.h"
#include "platform/framework/table/TableViewVarHeightDelegate.h"
#include "platform/kit/FakeClock.h"
#include "platform/kit/Scroller.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

namespace {

constexpr int kRows = 1000;
constexpr int kStep = 7; // points per frame, a brisk finger

QList<TableItemPtr> rows()
{
    QList<TableItemPtr> items;
    for (int i = 0; i < kRows; ++i) {
        items.append(TableTextItem::itemWithText(QStringLiteral("第 %1 行 row").arg(i),
            i % 3 == 0 ? QStringLiteral("qx://row/%1").arg(i) : QString()));
    }
    return items;
}

struct ScrollingTable
{
    ListDataSource source { rows() };
    TableViewVarHeightDelegate delegate { nullptr };
    TableView table;
    qreal y = 0;

    ScrollingTable()
    {
        table.resize(320, 460);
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
    }
};

void BM_TableScrollFrame(benchmark::State& state)
{
    ScrollingTable scrolling;
    for (auto _ : state)
        scrolling.nextFrame();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TableScrollFrame);

// Each frame moved by `Frames` and drawn into an image, as the screen would show it.
template <class Frames> void drawFrames(benchmark::State& state)
{
    Frames frames;
    QImage frame(320, 460, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        frames.nextFrame();
        QPainter painter(&frame);
        frames.table.render(&painter);
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_TableScrollFrameDrawn(benchmark::State& state)
{
    drawFrames<ScrollingTable>(state);
}
BENCHMARK(BM_TableScrollFrameDrawn);

// A fling as the finger leaves it: 3 points a millisecond, run by the table's scroller
// one 16 ms frame at a time on a fake clock; then the next one, back the other way
// near the end.
struct FlingingTable : ScrollingTable
{
    static constexpr qreal kSpeed = 3;
    FakeClock clock;

    void nextFrame()
    {
        Scroller* scroller = table.scroller();
        if (!scroller->isMoving()) {
            const bool down = table.contentOffset().y() > table.maximumContentOffsetY() / 2;
            scroller->fling(down ? -kSpeed : kSpeed);
        }
        clock.advance(Scroller::kFrameMs);
    }
};

void BM_TableFlingFrameDrawn(benchmark::State& state)
{
    drawFrames<FlingingTable>(state);
}
BENCHMARK(BM_TableFlingFrameDrawn);

void BM_TableReload(benchmark::State& state)
{
    ScrollingTable scrolling;
    for (auto _ : state)
        scrolling.table.reloadData();
}
BENCHMARK(BM_TableReload);

} // namespace

int main(int argc, char** argv)
{
    return runWidgetBenchmarks(argc, argv);
}
