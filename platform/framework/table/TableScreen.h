#pragma once

#include "platform/framework/table/IndexPath.h"
#include "platform/framework/table/RequestModel.h"
#include "platform/framework/table/RequestModelDelegate.h"
#include "platform/framework/table/TableDataSource.h"
#include "platform/framework/table/TableErrorBanner.h"
#include "platform/framework/table/TableErrorView.h"
#include "platform/framework/table/TableItem.h"
#include "platform/framework/table/TableLoadingView.h"
#include "platform/framework/table/TableView.h"
#include "platform/kit/Screen.h"

#include <QPointer>

class TableViewDelegate;

// A screen that is a list: a table view filling the screen, a data source (which owns
// the model the rows come from) and a table delegate. Subclasses build the model and
// data source in createModel() (called once, when first needed) and install the source
// with setDataSource(); createDelegate() chooses the delegate (plain rows, variable
// heights, pull-to-refresh). A touched row reaches didSelectObject().
//
// The screen loads the model when it appears and it was never loaded (or is out of
// date) and shows the state of the load over the list: a loading view while the first
// page travels, the data source's empty view when the model came back with no rows,
// the error view with a reload button when a load failed and there is nothing to show,
// and a strip that offers a retry when a refresh failed over rows that stay.
class TableScreen : public Screen, public RequestModelDelegate
{
    Q_OBJECT

public:
    enum class ViewState { Idle, Loading, Showing, Empty, Error };

    explicit TableScreen(QWidget* parent = nullptr);
    ~TableScreen() override;

    /// The table, built on first use in tableViewStyle().
    [[nodiscard]] TableView* tableView();
    [[nodiscard]] bool hasTableView() const { return m_tableView; }
    [[nodiscard]] TableView::Style tableViewStyle() const { return m_tableViewStyle; }
    /// Takes effect when set before the table and its delegate are built.
    void setTableViewStyle(TableView::Style style);
    /// With the default delegate: rows as high as their cell classes say.
    [[nodiscard]] bool variableHeightRows() const { return m_variableHeightRows; }
    void setVariableHeightRows(bool variable) { m_variableHeightRows = variable; }

    [[nodiscard]] TableDataSource* dataSource() const { return m_dataSource; }
    /// Takes ownership; the previous source (and its model) is deleted once control returns
    /// to the event loop.
    void setDataSource(TableDataSource* dataSource);
    /// The data source's model (createModel() runs first, once); null without a source.
    [[nodiscard]] RequestModel* model();
    /// The table's delegate, made by createDelegate() on first use; owned.
    [[nodiscard]] TableViewDelegate* tableDelegate();

    /// Loads the list again. With a pull-to-refresh delegate the list is pulled down to
    /// show the header and refreshed as by a finger; otherwise the model reloads from the
    /// network.
    virtual void reload();
    /// Reloads when the model says it is out of date.
    void reloadIfNeeded();
    /// Asks for the view to be brought up to date with the model (now if on screen, else
    /// when it next appears).
    void invalidateView();
    [[nodiscard]] bool isViewInvalid() const { return m_viewInvalid; }

    /// A row was touched. Nothing by default.
    virtual void didSelectObject(const TableItemPtr& object, const IndexPath& indexPath);

    [[nodiscard]] ViewState viewState() const { return m_viewState; }
    [[nodiscard]] TableLoadingView* loadingView() const { return m_loadingView; }
    [[nodiscard]] TableErrorView* emptyView() const { return m_emptyView; }
    [[nodiscard]] TableErrorView* errorView() const { return m_errorView; }
    [[nodiscard]] TableErrorBanner* errorBanner() const { return m_errorBanner; }

protected:
    /// Builds the model and its data source and installs the source. Nothing by default.
    virtual void createModel() { }
    /// The table's delegate: a variable-height one when variableHeightRows(), else plain.
    [[nodiscard]] virtual TableViewDelegate* createDelegate();
    /// The rows were rebuilt from a finished load.
    virtual void didShowModel(bool firstTime) { }
    /// Where the table and its state views lie; the whole screen by default (a screen
    /// with a bar of its own below the list answers the rest).
    [[nodiscard]] virtual QRect listArea() const { return rect(); }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void resizeEvent(QResizeEvent* event) override;

    void modelDidStartLoad(RequestModel* model) override;
    void modelDidFinishLoad(RequestModel* model) override;
    void modelDidFailLoadWithError(RequestModel* model, const ModelError& error) override;
    void modelDidCancelLoad(RequestModel* model) override;
    void modelDidChange(RequestModel* model) override;

private:
    void buildTableView();
    void watchModel();
    void updateView();
    void showModel();
    void updateOverlays();
    void layoutOverlays();
    void loadModel(int cachePolicy);
    [[nodiscard]] bool hasRows() const;

    TableView* m_tableView = nullptr;
    TableView::Style m_tableViewStyle = TableView::Style::Plain;
    bool m_variableHeightRows = false;
    QPointer<TableDataSource> m_dataSource;
    QPointer<RequestModel> m_watchedModel;
    QPointer<TableViewDelegate> m_delegate;
    bool m_modelCreated = false;
    bool m_creatingDelegate = false;
    bool m_viewInvalid = true;
    bool m_modelShown = false;
    bool m_everShown = false;
    ViewState m_viewState = ViewState::Idle;
    QPointer<TableLoadingView> m_loadingView;
    QPointer<TableErrorView> m_emptyView;
    QPointer<TableErrorView> m_errorView;
    QPointer<TableErrorBanner> m_errorBanner;
};
