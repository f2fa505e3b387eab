#include "publishing/places/QXPlacesSearchController.h"

#include "platform/framework/table/TableObjectItem.h"
#include "platform/framework/table/TableViewVarHeightDelegate.h"
#include "publishing/places/QXEventLocationPicker.h"
#include "publishing/places/QXPlacesSearchDataSource.h"

QXPlacesSearchController::QXPlacesSearchController(QXEventLocationPicker* picker, QWidget* parent)
    : QXTableViewController(parent)
    , m_viewController(picker)
{
    m_source = new QXPlacesSearchDataSource();
}

QXPlacesSearchController::~QXPlacesSearchController() = default;

void QXPlacesSearchController::viewDidLoad()
{
    QXTableViewController::viewDidLoad();
    // The text's own row is last: it scrolls above the keyboard, and reading the list
    // puts the keyboard down.
    tableView()->followKeyboard(TableKeyboardInset::OnDrag::DismissKeyboard);
}

void QXPlacesSearchController::createModel()
{
    setDataSource(m_source);
}

void QXPlacesSearchController::didSelectObject(
    const TableItemPtr& object, const IndexPath& indexPath)
{
    Q_UNUSED(indexPath);
    if (const QXPlacesPtr places = TableObjectItem<QXPlaces>::objectOf(object);
        places && m_viewController)
        m_viewController->choose(places);
}

TableViewDelegate* QXPlacesSearchController::createDelegate()
{
    // Rows as high as their text; nothing to pull.
    return new TableViewVarHeightDelegate(this);
}
