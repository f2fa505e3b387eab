#pragma once

#include "platform/framework/table/IndexPath.h"
#include "platform/framework/table/RequestModel.h"
#include "platform/framework/table/RequestModelDelegate.h"
#include "platform/framework/table/TableItem.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

class TableCell;
class TableMoreButtonItem;
class TableScreen;
class TableView;

// What a table screen's rows mean: their heights, section headers and touches. This
// base gives every row the table's row height and titled sections the table's default
// header. A touch on a row with a route opens it (through the URL opener), then the
// screen hears didSelectObject(); a touch on the load-more row asks the model for the
// next page while no load runs. The row is deselected again unless the touch took the
// screen away.
//
// The delegate watches the screen's model (the screen keeps it told which one that is)
// and stops a load-more row's indicator when its load fails or is cancelled.
class TableViewDelegate : public QObject, public RequestModelDelegate
{
    Q_OBJECT

public:
    using UrlOpener = std::function<void(const QString& url)>;

    /// The screen owns the delegate (it becomes the delegate's parent).
    explicit TableViewDelegate(TableScreen* controller);
    ~TableViewDelegate() override;

    [[nodiscard]] TableScreen* controller() const;

    [[nodiscard]] virtual qreal heightForRowAtIndexPath(
        TableView* tableView, const IndexPath& indexPath);
    /// Null: the table's default header for a titled section.
    [[nodiscard]] virtual QWidget* viewForHeaderInSection(TableView* tableView, int section);
    [[nodiscard]] virtual qreal heightForHeaderInSection(TableView* tableView, int section);
    virtual void willDisplayCell(TableView* tableView, TableCell* cell, const IndexPath& indexPath);
    virtual void didSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath);
    virtual void scrollViewWillBeginDragging(TableView* tableView);
    virtual void scrollViewDidScroll(TableView* tableView);
    virtual void scrollViewDidEndDragging(TableView* tableView, bool willDecelerate);
    /// The screen made this delegate its table's delegate (once, when the table is built).
    virtual void attachToTableView(TableView* tableView) { }

    /// Header views made so far by section title, for subclasses that make their own.
    [[nodiscard]] QHash<QString, QPointer<QWidget>>& headers() { return m_headers; }

    /// The model of the screen; the delegate watches it.
    [[nodiscard]] RequestModel* model() const { return m_model; }
    void setModel(RequestModel* model);

    /// Opens a row's route; installed by whoever owns the routes. Without one a route
    /// is only logged.
    static void setUrlOpener(UrlOpener opener);
    static void openUrl(const QString& url);

protected:
    void modelDidFinishLoad(RequestModel* model) override;
    void modelDidFailLoadWithError(RequestModel* model, const ModelError& error) override;
    void modelDidCancelLoad(RequestModel* model) override;

private:
    void loadMore(TableView* tableView, const IndexPath& indexPath,
        const std::shared_ptr<TableMoreButtonItem>& item);
    void stopLoadingMore();

    QPointer<TableScreen> m_controller;
    QPointer<RequestModel> m_model;
    QHash<QString, QPointer<QWidget>> m_headers;
    std::weak_ptr<TableMoreButtonItem> m_loadingMoreItem;
    QPointer<TableView> m_loadingMoreTable;
};
