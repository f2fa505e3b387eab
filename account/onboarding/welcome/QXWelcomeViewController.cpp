/*
 * Shows the guest's photo wall as a table screen. createModel() gives the table a data source that
 * owns a new paged model and forwards thumbnail taps to thumbnailSelected(). viewDidLoad() styles
 * the table and registers the photo-detail route if none exists. thumbnailSelected() opens that
 * route with the medium's id.
 */
#include "account/onboarding/welcome/QXWelcomeViewController.h"

#include "shell/photowall/QXWelcomeStyles.h"
#include "account/onboarding/welcome/WelcomeDataSource.h"
#include "account/onboarding/welcome/WelcomeModel.h"
#include "account/onboarding/welcome/WelocmeDelegate.h"
#include "core/navigation/AppMap.h"

QXWelcomeViewController::QXWelcomeViewController(QWidget* parent)
    : TableScreen(parent)
{
    setTitle(QStringLiteral("欢迎"));
    setHidesNavigationBar(true);
}

QXWelcomeViewController::~QXWelcomeViewController() = default;

WelcomeModel* QXWelcomeViewController::welcomeModel()
{
    return qobject_cast<WelcomeModel*>(model());
}

WelcomeDataSource* QXWelcomeViewController::welcomeDataSource()
{
    (void)model();
    return qobject_cast<WelcomeDataSource*>(dataSource());
}

void QXWelcomeViewController::createModel()
{
    setDataSource(new WelcomeDataSource(
        new WelcomeModel(), [this](const WelcomePhotoPtr& photo) { thumbnailSelected(photo); }));
}

TableViewDelegate* QXWelcomeViewController::createDelegate()
{
    return new WelocmeDelegate(this);
}

void QXWelcomeViewController::viewDidLoad()
{
    TableScreen::viewDidLoad();
    TableView* table = tableView();
    table->setBackgroundColor(QXWelcomeStyles::welcomeBackgroundColor());
    table->setSeparatorColor(QColor());
    table->setAllowsSelection(false);
    // The table gets no separators, no selection and no inset, so the thumbnails run edge to edge.
    table->setContentInset(QMarginsF());
    // One photo-detail route for as long as a wall lives; it goes with this screen.
    const QString detail(AppMap::kWelcomeDetailRoute);
    if (!AppMap::map()->navigator()->hasRoute(detail))
        AppMap::map()->addRoute(detail, this);
}

void QXWelcomeViewController::didShowModel(bool firstTime)
{
    TableScreen::didShowModel(firstTime);
    // After the model shows, the delegate may go on loading while the wall is short.
    if (auto* delegate = qobject_cast<WelocmeDelegate*>(tableDelegate()))
        delegate->readOnWhileShort(tableView());
}

void QXWelcomeViewController::thumbnailSelected(const WelcomePhotoPtr& photo)
{
    // A missing photo, a missing medium or a medium id of 0 means an empty frame, and nothing
    // opens.
    if (!photo || !photo->media() || photo->media()->id() == 0)
        return;
    AppMap::map()->openUrl(QStringLiteral("qx://welcome/%1").arg(photo->media()->id()));
}
