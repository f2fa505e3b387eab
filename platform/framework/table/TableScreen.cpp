/*
 * A screen that owns a table view, a data source with its request model, and overlays for loading,
 * empty and error states. The table view, the delegate and the model are each created on first
 * use. updateView() decides whether the model needs a load, a reload or showing. The model's
 * delegate callbacks then call showModel() to reload the rows, or updateOverlays() to pick the
 * state and rebuild the overlays. m_modelShown records whether the current source's rows have been
 * shown since the source was set, and m_everShown whether any ever have.
 */
#include "platform/framework/table/TableScreen.h"

#include "platform/framework/table/RequestModel.h"
#include "platform/framework/table/TableDataSource.h"
#include "platform/framework/table/TableErrorBanner.h"
#include "platform/framework/table/TableErrorView.h"
#include "platform/framework/table/TableLoadingView.h"
#include "platform/framework/table/TableTexts.h"
#include "platform/framework/table/TableViewDragRefreshDelegate.h"
#include "platform/framework/table/TableViewVarHeightDelegate.h"

namespace {

template <class View> void removeOverlay(QPointer<View>& slot)
{
    // Hidden at once but deleted later: an overlay may be removed while its own reload action is
    // still running.
    if (slot) {
        slot->hide();
        slot->deleteLater();
    }
    slot = nullptr;
}

} // namespace

TableScreen::TableScreen(QWidget* parent)
    : Screen(parent)
{ }

TableScreen::~TableScreen()
{
    // Stop hearing from the model before the children (the source, its model) go.
    if (m_watchedModel)
        m_watchedModel->removeDelegate(this);
}

TableView* TableScreen::tableView()
{
    if (!m_tableView)
        buildTableView();
    return m_tableView;
}

void TableScreen::setTableViewStyle(TableView::Style style)
{
    m_tableViewStyle = style;
    // The style is also kept for a table built later.
    if (m_tableView)
        m_tableView->setStyle(style);
}

void TableScreen::buildTableView()
{
    m_tableView = new TableView(m_tableViewStyle, this);
    m_tableView->setGeometry(listArea());
    // Lowered, so every overlay stays above the table.
    m_tableView->lower();
    m_tableView->show();
    TableViewDelegate* delegate = tableDelegate();
    m_tableView->setDelegate(delegate);
    // The delegate is attached before the data source and the first reload, so it sees the rows
    // from the start.
    if (delegate)
        delegate->attachToTableView(m_tableView);
    m_tableView->setDataSource(m_dataSource);
    m_tableView->reloadData();
}

TableViewDelegate* TableScreen::tableDelegate()
{
    // The flag stops re-entry: a call back here while createDelegate() is still running returns
    // null, instead of making a second delegate.
    if (!m_delegate && !m_creatingDelegate) {
        m_creatingDelegate = true;
        m_delegate = createDelegate();
        m_creatingDelegate = false;
        if (m_delegate) {
            // The screen owns the delegate, and the delegate is told which model it serves.
            m_delegate->setParent(this);
            m_delegate->setModel(m_watchedModel);
        }
    }
    return m_delegate;
}

TableViewDelegate* TableScreen::createDelegate()
{
    // Variable row heights get the delegate that measures each row; otherwise the plain one.
    if (m_variableHeightRows)
        return new TableViewVarHeightDelegate(this);
    return new TableViewDelegate(this);
}

void TableScreen::setDataSource(TableDataSource* dataSource)
{
    if (m_dataSource == dataSource)
        return;
    // The old source is deleted later, since calls may still be running on it.
    if (m_dataSource)
        m_dataSource->deleteLater();
    m_dataSource = dataSource;
    if (dataSource)
        dataSource->setParent(this);
    if (m_tableView) {
        m_tableView->setDataSource(dataSource);
        m_tableView->reloadData();
    }
    // The new source's rows have not been shown, so the next update shows them.
    m_modelShown = false;
    watchModel();
    if (isViewLoaded())
        updateView();
}

RequestModel* TableScreen::model()
{
    if (!m_modelCreated) {
        // The flag is set before createModel() runs, so a call to model() from inside it does not
        // start the creation again.
        m_modelCreated = true;
        createModel();
    }
    // The model always comes from the current data source, which createModel() may have just set.
    return m_dataSource ? m_dataSource->model() : nullptr;
}

void TableScreen::watchModel()
{
    RequestModel* model = m_dataSource ? m_dataSource->model() : nullptr;
    if (m_watchedModel == model)
        return;
    // Registration moves from the old model to the new one, so callbacks come only from the
    // watched model.
    if (m_watchedModel)
        m_watchedModel->removeDelegate(this);
    m_watchedModel = model;
    if (model)
        model->addDelegate(this);
    if (m_delegate)
        m_delegate->setModel(model);
}

void TableScreen::reload()
{
    auto* refresh = qobject_cast<TableViewDragRefreshDelegate*>(tableDelegate());
    // Without a pull-to-refresh delegate, the screen asks the network directly.
    if (!refresh) {
        invalidateView();
        loadModel(RequestModel::kCachePolicyNetwork);
        return;
    }
    invalidateView();
    TableView* table = tableView();
    // The QPointer covers the screen going away during the delegate's call.
    const QPointer<TableScreen> self(this);
    // Pulled fully down, then let go: the delegate starts the refresh and keeps its header
    // in view while the model loads, as after a finger's pull.
    table->setContentOffset(QPointF(0, TableViewDragRefreshDelegate::kPulledOffsetY));
    refresh->scrollViewDidEndDragging(table, true);
    if (self && m_tableView)
        m_tableView->settleContentOffset(true);
}

void TableScreen::reloadIfNeeded()
{
    RequestModel* model = this->model();
    // A model that is already loading is left alone.
    if (model && model->isOutdated() && !model->isLoading())
        reload();
}

void TableScreen::invalidateView()
{
    m_viewInvalid = true;
    // The view is redrawn only while visible or about to appear; viewWillAppear calls updateView()
    // again anyway.
    if (isAppeared() || appearance() == Appearance::Appearing)
        updateView();
}

// A hook for subclasses; by default a selection does nothing.
void TableScreen::didSelectObject(const TableItemPtr& object, const IndexPath& indexPath)
{ }

void TableScreen::loadModel(int cachePolicy)
{
    RequestModel* model = this->model();
    // A load that is already running is never doubled.
    if (model && !model->isLoading())
        model->load(cachePolicy, false);
}

void TableScreen::viewDidLoad()
{
    Screen::viewDidLoad();
    if (!m_tableView)
        buildTableView();
}

void TableScreen::viewWillAppear(bool animated)
{
    Screen::viewWillAppear(animated);
    if (m_tableView) {
        // A row left selected, for example when returning to this screen, is cleared as it comes
        // back.
        const IndexPath selected = m_tableView->indexPathForSelectedRow();
        if (selected.isValid())
            m_tableView->deselectRowAtIndexPath(selected, animated);
    }
    updateView();
}

void TableScreen::updateView()
{
    m_viewInvalid = false;
    RequestModel* model = this->model();
    if (!m_tableView)
        buildTableView();
    // While the model loads, none of the branches run and only the overlays update.
    if (model && !model->isLoading()) {
        if (!model->isLoaded() && !model->hasError()) {
            // First load: the default cache policy. The finish callback then shows the rows.
            model->load(RequestModel::kCachePolicyDefault, false);
            return;
        }
        // Stale loaded data is refreshed through reload(), which may play the pull-down.
        if (model->isLoaded() && model->isOutdated() && !model->hasError()) {
            reload();
            return;
        }
        // Loaded data not yet shown for this source is put into the table.
        if (model->isLoaded() && !m_modelShown) {
            showModel();
            return;
        }
    }
    updateOverlays();
}

void TableScreen::showModel()
{
    if (!m_dataSource)
        return;
    TableView* table = tableView();
    const QPointer<TableScreen> self(this);
    // The source turns the loaded model into rows. The screen may be destroyed in the course of
    // that call, and this is checked before touching it again.
    m_dataSource->tableViewDidLoadModel(table);
    if (!self)
        return;
    table->reloadData();
    // Read before m_everShown is set, so didShowModel() is told true only once per screen.
    const bool firstTime = !m_everShown;
    m_modelShown = true;
    m_everShown = true;
    updateOverlays();
    didShowModel(firstTime);
}

bool TableScreen::hasRows() const
{
    return m_dataSource && !m_dataSource->isEmpty();
}

void TableScreen::updateOverlays()
{
    RequestModel* model = m_watchedModel;
    const bool rows = hasRows();
    ViewState state = ViewState::Idle;
    bool banner = false;
    // The full loading cover appears only on a first or reloading load with no rows; loading more,
    // or refreshing existing rows, leaves them in view.
    if (model && model->isLoading() && !model->isLoadingMore() && !rows) {
        state = ViewState::Loading;
    } else if (model && model->hasError() && !model->isLoading()) {
        // An error over existing rows shows a banner and keeps the rows; an error with no rows
        // shows the full error view.
        state = rows ? ViewState::Showing : ViewState::Error;
        banner = rows;
    } else if (rows) {
        state = ViewState::Showing;
    } else if (!model || model->isLoaded()) {
        state = ViewState::Empty;
    }
    m_viewState = state;

    const QColor background = tableView()->backgroundColor();
    if (state == ViewState::Loading) {
        // The Loading state always has a model, so isLoaded() can tell the source whether this is
        // a reload or a first load.
        const QString text = m_dataSource ? m_dataSource->titleForLoading(model->isLoaded())
                                          : TableTexts::loading();
        // The loading view is reused across calls, with only its text and colour updated.
        if (!m_loadingView) {
            m_loadingView = new TableLoadingView(text, this);
            m_loadingView->show();
        }
        m_loadingView->setText(text);
        m_loadingView->setBackgroundColor(background);
    } else {
        removeOverlay(m_loadingView);
    }

    removeOverlay(m_emptyView);
    if (state == ViewState::Empty && m_dataSource) {
        const QString title = m_dataSource->titleForEmpty();
        const QString subtitle = m_dataSource->subtitleForEmpty();
        const QString image = m_dataSource->imageForEmpty();
        // The empty view is shown only when the source gives some title, subtitle or image;
        // otherwise the bare table shows.
        if (!title.isEmpty() || !subtitle.isEmpty() || !image.isEmpty()) {
            m_emptyView = new TableErrorView(title, subtitle, image, this);
            m_emptyView->setBackgroundColor(background);
            m_emptyView->show();
        }
    }

    removeOverlay(m_errorView);
    if (state == ViewState::Error) {
        const ModelError error = model->lastError();
        const QString title
            = m_dataSource ? m_dataSource->titleForError(error) : TableTexts::connectionError();
        const QString subtitle
            = m_dataSource ? m_dataSource->subtitleForError(error) : TableTexts::errorSubtitle();
        const QString image = m_dataSource ? m_dataSource->imageForError(error) : QString();
        // The error view is rebuilt on every call, with texts from the source or the defaults, and
        // its button reloads.
        m_errorView = new TableErrorView(title, subtitle, image, this);
        m_errorView->setBackgroundColor(background);
        m_errorView->setReloadAction([this] { reload(); });
        m_errorView->show();
    }

    removeOverlay(m_errorBanner);
    if (banner) {
        const ModelError error = model->lastError();
        const QString title
            = m_dataSource ? m_dataSource->titleForError(error) : TableTexts::connectionError();
        m_errorBanner = new TableErrorBanner(
            title + QStringLiteral("，") + TableTexts::tapToRetry(), [this] { reload(); }, this);
        m_errorBanner->show();
    }
    layoutOverlays();
}

void TableScreen::layoutOverlays()
{
    const QRect area = listArea();
    if (m_tableView)
        m_tableView->setGeometry(area);
    // The table and the full-size overlays share the list area, and the overlays are raised above
    // it.
    for (QWidget* overlay :
        { static_cast<QWidget*>(m_loadingView.data()), static_cast<QWidget*>(m_emptyView.data()),
            static_cast<QWidget*>(m_errorView.data()) }) {
        if (overlay) {
            overlay->setGeometry(area);
            overlay->raise();
        }
    }
    if (m_errorBanner) {
        // The banner sits at the screen's top-left corner, as wide as the list area.
        m_errorBanner->setGeometry(0, 0, area.width(), TableErrorBanner::kHeight);
        m_errorBanner->raise();
    }
}

void TableScreen::resizeEvent(QResizeEvent* event)
{
    Screen::resizeEvent(event);
    layoutOverlays();
}

void TableScreen::modelDidStartLoad(RequestModel* model)
{
    // A load that has started only changes the overlays, for example to the loading cover.
    updateOverlays();
}

void TableScreen::modelDidFinishLoad(RequestModel* model)
{
    // A finished load or a changed model both rebuild the rows through showModel(), which also
    // updates the overlays.
    showModel();
}

void TableScreen::modelDidFailLoadWithError(RequestModel* model, const ModelError& error)
{
    updateOverlays();
}

void TableScreen::modelDidCancelLoad(RequestModel* model)
{
    updateOverlays();
}

void TableScreen::modelDidChange(RequestModel* model)
{
    showModel();
}
