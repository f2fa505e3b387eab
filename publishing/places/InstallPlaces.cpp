/*
 * Registers factories for the place and event panes under their pane keys, then registers the
 * cells that draw the event's location and calendar rows.
 */
#include "publishing/places/InstallPlaces.h"

#include "publishing/compose/QXPostDataSource.h"
#include "publishing/compose/QXPostPaneRegistry.h"
#include "publishing/event/QXEventCalendarCell.h"
#include "publishing/event/QXEventCalendarItem.h"
#include "publishing/event/QXEventLocationCell.h"
#include "publishing/event/QXEventLocationItem.h"
#include "publishing/event/QXEventPaneController.h"
#include "publishing/places/QXPlacePaneController.h"

void installPlaces()
{
    QXPostPaneRegistry::registerPane(QXPostPanePlace, [](QXPostController* controller) {
        return std::make_unique<QXPlacePaneController>(controller);
    });
    QXPostPaneRegistry::registerPane(QXPostPaneEvent, [](QXPostController* controller) {
        return std::make_unique<QXEventPaneController>(controller);
    });
    // A function-local static runs its initializer once, so a second call to installPlaces does
    // not register the cells again.
    static const bool cellsRegistered = [] {
        QXPostDataSource::registerCell<QXEventLocationItem, QXEventLocationCell>();
        QXPostDataSource::registerCell<QXEventCalendarItem, QXEventCalendarCell>();
        return true;
    }();
    Q_UNUSED(cellsRegistered);
}
