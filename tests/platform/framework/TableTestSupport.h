#pragma once

#include "platform/framework/table/ListDataSource.h"
#include "platform/framework/table/RequestModel.h"
#include "platform/framework/table/TableCell.h"
#include "platform/framework/table/TableTextItem.h"
#include "platform/framework/table/TableTextItemCell.h"
#include "platform/framework/table/TableView.h"
#include "platform/framework/table/TableViewDelegate.h"
#include "platform/kit/Label.h"
#include "platform/kit/TouchTestSupport.h"

#include <QList>

// Helpers shared by the table, table screen and list screen tests.
namespace tabletest {

inline QList<TableItemPtr> textItems(int count, const QString& prefix = QStringLiteral("row "))
{
    QList<TableItemPtr> items;
    items.reserve(count);
    for (int i = 0; i < count; ++i)
        items.append(TableTextItem::itemWithText(prefix + QString::number(i)));
    return items;
}

// The text a cell's text label shows.
inline QString textOf(TableCell* cell)
{
    return cell && cell->hasTextLabel() ? cell->textLabel()->text() : QString();
}

// A row that counts how its cells are made and reused.
class CountingCell final : public TableTextItemCell
{
public:
    static inline int created = 0;
    static inline int reused = 0;
    static inline int alive = 0;

    CountingCell()
    {
        ++created;
        ++alive;
    }
    ~CountingCell() override { --alive; }

    static void resetCounts()
    {
        created = 0;
        reused = 0;
    }

    void prepareForReuse() override
    {
        ++reused;
        TableTextItemCell::prepareForReuse();
    }
};

// A list whose every row is a CountingCell.
class CountingDataSource final : public ListDataSource
{
public:
    using ListDataSource::ListDataSource;

    TableCellClass cellClassForObject(const TableView*, const TableItemPtr&) const override
    {
        return TableCellClass::of<CountingCell>();
    }
};

// Remembers what the table told it.
class RecordingDelegate : public TableViewDelegate
{
public:
    RecordingDelegate()
        : TableViewDelegate(nullptr)
    { }

    QList<IndexPath> selected;
    QList<IndexPath> displayed;
    int dragsBegun = 0;
    QList<qreal> dragEndOffsets;

    void didSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override
    {
        selected.append(indexPath);
    }
    void willDisplayCell(TableView*, TableCell*, const IndexPath& indexPath) override
    {
        displayed.append(indexPath);
    }
    void scrollViewWillBeginDragging(TableView*) override { ++dragsBegun; }
    void scrollViewDidEndDragging(TableView* tableView, bool) override
    {
        dragEndOffsets.append(tableView->contentOffset().y());
    }
};

// A finger pressed at `from`, moved in `steps` to `to` and lifted there.
inline void drag(QWidget* widget, QPointF from, QPointF to, int steps = 8)
{
    touch::press(widget, from);
    for (int i = 1; i <= steps; ++i)
        touch::move(widget, from + (to - from) * (qreal(i) / steps));
    touch::release(widget, to);
}

// The content offsets a finger dragging `table` 150 points up, then 150 down, sees while
// it is still down: with scrolling off both are where the content rested.
inline QPair<qreal, qreal> offsetsWhileDragged(TableView* table)
{
    const QPointF middle = QRectF(table->rect()).center();
    QPair<qreal, qreal> seen;
    for (const qreal distance : { -150.0, 150.0 }) {
        touch::press(table, middle);
        for (int i = 1; i <= 6; ++i)
            touch::move(table, middle + QPointF(0, distance * i / 6));
        (distance < 0 ? seen.first : seen.second) = table->contentOffset().y();
        touch::release(table, middle + QPointF(0, distance));
        table->settleContentOffset(false);
    }
    return seen;
}

// A finger going down on `grabber` (a button in a row) at `from` and moving in `steps`
// to `to`, both in `table`'s coordinates: Qt hands every move to the widget that took
// the press, in its coordinates where it is now (the row moves with the content).
// Events are `stepMs` apart from `startMs`; 0 gives them no times.
inline void dragFrom(QWidget* grabber, QWidget* table, QPointF from, QPointF to, int steps = 8,
    quint64 startMs = 0, quint64 stepMs = 0)
{
    const auto send = [&](QEvent::Type type, QPointF inTable, int step) {
        touch::send(grabber, type, grabber->mapFrom(table, inTable),
            type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
            startMs ? startMs + step * stepMs : 0);
    };
    send(QEvent::MouseButtonPress, from, 0);
    for (int i = 1; i <= steps; ++i)
        send(QEvent::MouseMove, from + (to - from) * (qreal(i) / steps), i);
    send(QEvent::MouseButtonRelease, to, steps);
}

// A model whose loads end only when the test says so.
class ManualModel final : public RequestModel
{
public:
    using RequestModel::RequestModel;

    QList<QPair<int, bool>> loads; // (cache policy, more) of each load started
    bool moreAvailable = false;

    bool hasMore() const override { return moreAvailable; }
    void load(int cachePolicy, bool more) override
    {
        if (isLoading())
            return;
        loads.append({ cachePolicy, more });
        didStartLoad(more);
    }
    void finish() { didFinishLoad(); }
    void fail(int code = -1004) { didFailLoadWithError({ code, code, {} }); }
    void cancelLoad() { didCancelLoad(); }
};

} // namespace tabletest
