/*
 * Drives a recommendation table screen. viewDidLoad builds the table with a local data source and
 * delegate, then reload starts a background request under a loading label. The table reports back
 * to this screen as its load delegate. Success fades the label out and feeds the records through
 * setItems into the data source. Failure replaces the label with an error view whose button calls
 * reload again. The loading and error views are held by QPointer, so a deleted view reads as null,
 * and resizeEvent keeps every view that still exists filling the screen.
 */
#include "content/apps/SquareApplicationListViewController.h"

#include "content/apps/ApplicationCell.h"
#include "core/binding/QXThirdpartManager.h"
#include "platform/framework/table/ListDataSource.h"
#include "platform/framework/table/TableErrorView.h"
#include "platform/framework/table/TableLoadingView.h"
#include "platform/framework/table/TableObjectItem.h"
#include "platform/framework/table/TableTexts.h"
#include "platform/framework/table/TableViewDelegate.h"
#include "platform/kit/Animator.h"

#include <QResizeEvent>

namespace {

// One row per record.
class RecordsDataSource final : public ListDataSource
{
public:
    using ListDataSource::ListDataSource;

    [[nodiscard]] TableCellClass cellClassForObject(
        const TableView* tableView, const TableItemPtr& object) const override
    {
        // Only items holding a QJsonObject record get ApplicationCell; anything else is left to
        // ListDataSource.
        if (TableObjectItem<QJsonObject>::objectOf(object))
            return TableCellClass::of<ApplicationCell>();
        return ListDataSource::cellClassForObject(tableView, object);
    }
};

// Every row 70 high; a chosen row is unmarked and handed to the table's service.
class RecordsDelegate final : public TableViewDelegate
{
public:
    RecordsDelegate()
        : TableViewDelegate(nullptr)
    { }

    [[nodiscard]] qreal heightForRowAtIndexPath(TableView*, const IndexPath&) override
    {
        return ApplicationCell::kRowHeight;
    }

    void didSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override
    {
        // The row is unmarked first, even when the table is not an AppRecommendationTable or the
        // row holds no record and nothing is reported.
        tableView->deselectRowAtIndexPath(indexPath, true);
        auto* table = qobject_cast<AppRecommendationTable*>(tableView);
        TableDataSource* source = tableView->dataSource();
        const auto record = source
            ? TableObjectItem<QJsonObject>::objectOf(source->objectForRowAtIndexPath(indexPath))
            : nullptr;
        // didSelectRecord receives both the record and its row number.
        if (table && record)
            table->didSelectRecord(*record, indexPath.row);
    }
};

} // namespace

SquareApplicationListViewController::SquareApplicationListViewController(QWidget* parent)
    : QXViewController(parent)
{
    setTitle(kTitle);
}

SquareApplicationListViewController::~SquareApplicationListViewController() = default;

void SquareApplicationListViewController::viewDidLoad()
{
    QXViewController::viewDidLoad();
    // The table must exist before reload, which returns early without it.
    loadView();
    reload();
}

void SquareApplicationListViewController::loadView()
{
    m_tableView = new AppRecommendationTable(
        rect(), TableView::Style::Plain, QXThirdpartManager::appKey(), QString(), this, this);
    // This makes the screen receive the finish and fail callbacks below.
    m_tableView->setDataLoadDelegate(this);
    // The data source is parented to the table, so it goes with it.
    m_tableView->setDataSource(new RecordsDataSource(m_tableView));
    // The table holds its delegate weakly: it owns this one, so it goes with the screen.
    auto* delegate = new RecordsDelegate;
    delegate->setParent(m_tableView);
    m_tableView->setDelegate(delegate);
    m_tableView->setSeparatorColor(Qt::transparent);
    m_tableView->show();
}

void SquareApplicationListViewController::resizeEvent(QResizeEvent* event)
{
    QXViewController::resizeEvent(event);
    // The QPointer fields read null once their views are deleted, so only live views are resized.
    for (QWidget* view :
        { static_cast<QWidget*>(m_tableView), static_cast<QWidget*>(m_loadingView.data()),
            static_cast<QWidget*>(m_errorView.data()) }) {
        if (view)
            view->setGeometry(rect());
    }
}

void SquareApplicationListViewController::setItems(const QList<QJsonObject>& items)
{
    m_items = items;
    // Before the table exists, the records are only kept in m_items.
    if (!m_tableView)
        return;
    QList<TableItemPtr> rows;
    for (const QJsonObject& record : items)
        rows.append(
            TableObjectItem<QJsonObject>::itemWithObject(std::make_shared<QJsonObject>(record)));
    // If the table's source is not a RecordsDataSource the rows are not handed over, but the table
    // still reloads.
    if (auto* source = dynamic_cast<RecordsDataSource*>(m_tableView->dataSource()))
        source->setItems(rows);
    m_tableView->reloadData();
}

void SquareApplicationListViewController::reload()
{
    if (!m_tableView)
        return;
    // A reload started from the error view's button first takes that view away.
    removeErrorView();
    // One loading label at a time: a label left by an earlier load goes first.
    removeMaskView();
    auto* loading = new TableLoadingView(TableTexts::loading(), this);
    // The window colour lets the label cover the list beneath it while loading.
    loading->setBackgroundColor(palette().color(QPalette::Window));
    loading->setGeometry(rect());
    loading->show();
    loading->raise();
    m_loadingView = loading;
    // The result arrives later through recommendationTableDidFinishLoad or
    // recommendationTableDidFailLoad.
    m_tableView->requestDataInBackground();
}

void SquareApplicationListViewController::removeErrorView()
{
    // deleteLater rather than delete, because this can run from the error view's own reload
    // button.
    if (m_errorView) {
        m_errorView->hide();
        m_errorView->deleteLater();
    }
    m_errorView = nullptr;
}

void SquareApplicationListViewController::removeMaskView()
{
    if (m_loadingView) {
        m_loadingView->hide();
        m_loadingView->deleteLater();
    }
    m_loadingView = nullptr;
}

void SquareApplicationListViewController::removeMaskViewWithAnimation()
{
    TableLoadingView* loading = m_loadingView;
    if (!loading)
        return;
    // The label leaves this screen's hands now; the fade's end (tied to the label, so
    // never after it or this screen is gone) takes it away.
    m_loadingView = nullptr;
    // Clicks pass through the fading label to the list.
    loading->setAttribute(Qt::WA_TransparentForMouseEvents);
    const QPointer<TableLoadingView> fading(loading);
    // Example: with kFadeMs at 1000 the label is gone about a second after the records arrive. A
    // reload in that time makes a new label and leaves this one alone, since m_loadingView no
    // longer points to it.
    Animator::fadeTo(loading, 0.0, AnimationOptions::lasting(kFadeMs, [fading] {
        if (fading)
            fading->deleteLater();
    }));
}

void SquareApplicationListViewController::recommendationTableDidFinishLoad(
    AppRecommendationTable*, const QList<QJsonObject>& records)
{
    removeMaskViewWithAnimation();
    // No record means no recommendation now: the list shows none rather than old ones.
    setItems(records);
}

void SquareApplicationListViewController::recommendationTableDidFailLoad(
    AppRecommendationTable*, const AppRecommendationService::Failure&)
{
    // The loading label goes too, so it cannot cover the list after a later success.
    removeMaskView();
    removeErrorView();
    auto* error = new TableErrorView(
        TableTexts::noConnection(), TableTexts::errorSubtitle(), QString(), this);
    error->setBackgroundColor(palette().color(QPalette::Window));
    // The button starts the whole load again, loading label included.
    error->setReloadAction([this] { reload(); });
    error->setGeometry(rect());
    error->show();
    error->raise();
    m_errorView = error;
}
