/*
 * Wires a MediaGongGeModel into a MediaGongGeDataSource and a MediaGongDelegate. The data source
 * carries thumbnail taps back to thumbsTableViewCellDidSelectPhoto. The delegate pages on scroll,
 * and didShowModel lets it read on when the rows are too few to scroll. The bar buttons are set on
 * each appearance and lead back to the root or to the hot photos list.
 */
#include "content/hotmedia/MediaGongGeViewController.h"

#include "shell/photowall/QXWelcomeStyles.h"
#include "content/hotmedia/MediaGongDelegate.h"
#include "content/hotmedia/MediaGongGeDataSource.h"
#include "content/hotmedia/MediaGongGeModel.h"
#include "core/navigation/AppMap.h"
#include "platform/kit/NavigationStack.h"
#include "shell/style/QXBarButtonItem.h"

MediaGongGeViewController::MediaGongGeViewController(QWidget* parent)
    : TableScreen(parent)
{
    setTitle(QStringLiteral("咕来看"));
}

MediaGongGeViewController::~MediaGongGeViewController() = default;

MediaGongGeModel* MediaGongGeViewController::photoSource()
{
    return qobject_cast<MediaGongGeModel*>(model());
}

MediaGongGeDataSource* MediaGongGeViewController::gridDataSource()
{
    (void)model();
    return qobject_cast<MediaGongGeDataSource*>(dataSource());
}

void MediaGongGeViewController::createModel()
{
    // The data source owns the new model, and the tap callback holds this screen.
    setDataSource(new MediaGongGeDataSource(new MediaGongGeModel(),
        [this](const WelcomePhotoPtr& photo) { thumbsTableViewCellDidSelectPhoto(photo); }));
}

TableViewDelegate* MediaGongGeViewController::createDelegate()
{
    return new MediaGongDelegate(this);
}

void MediaGongGeViewController::viewDidLoad()
{
    TableScreen::viewDidLoad();
    TableView* table = tableView();
    table->setBackgroundColor(QXWelcomeStyles::welcomeBackgroundColor());
    table->setSeparatorColor(QColor());
    // Row selection is off, so taps reach thumbnails only through the cell's handler.
    table->setAllowsSelection(false);
    table->setContentInset(QMarginsF());
}

void MediaGongGeViewController::didShowModel(bool firstTime)
{
    TableScreen::didShowModel(firstTime);
    // A grid shorter than the table could never be scrolled to its end, so paging is started here
    // once the rows are shown.
    if (auto* delegate = qobject_cast<MediaGongDelegate*>(tableDelegate()))
        delegate->readOnWhileShort(tableView());
}

void MediaGongGeViewController::viewWillAppear(bool animated)
{
    TableScreen::viewWillAppear(animated);
    setLeftBarItem(
        new QXBarButtonItem(QXBarButtonKindBack, this, &MediaGongGeViewController::cancel));
    setRightBarItem(
        new QXBarButtonItem(QXBarButtonKindList, this, &MediaGongGeViewController::toList));
}

void MediaGongGeViewController::cancel()
{
    if (NavigationStack* stack = navigationStack())
        stack->popToRoot(true);
}

void MediaGongGeViewController::toList()
{
    AppMap::map()->openUrl(QStringLiteral("qx://square/media/1"));
}

void MediaGongGeViewController::thumbsTableViewCellDidSelectPhoto(const WelcomePhotoPtr& photo)
{
    // Empty frames carry no medium, and id 0 has no route, so neither opens anything.
    if (!photo || !photo->media() || photo->media()->id() == 0)
        return;
    AppMap::map()->openUrl(QStringLiteral("qx://media/%1").arg(photo->media()->id()));
}
