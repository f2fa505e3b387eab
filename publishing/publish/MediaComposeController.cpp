/*
 * Returns the composer to the right screen after a mood or photo is published. An event entity
 * goes two screens down to the profile and opens its event list. Any other entity goes one screen
 * down to the switch screen and reloads it.
 */
#include "publishing/publish/MediaComposeController.h"

#include "core/model/QXActivity.h"
#include "publishing/publish/QXPublishReturn.h"

MediaComposeController::MediaComposeController(int type, QWidget* parent)
    : QXPublishController(
        type, type == QXPostTypeEvent ? kEventMaxCharacters : kDefaultMaxCharacters, parent)
{ }

void MediaComposeController::requestHandlerDidFinishPublishRequest(
    QXPublishRequestHandler*, const QXEntityPtr& entity)
{
    endPublishing();
    // The switch screen stands just below, the profile below that.
    if (std::dynamic_pointer_cast<QXActivity>(entity)) {
        if (Screen* profile = QXPublishReturn::popBelow(this, 2, false))
            QXPublishReturn::showActivitiesList(profile);
        return;
    }
    if (Screen* switchScreen = QXPublishReturn::popBelow(this, 1, true))
        QXPublishReturn::reloadScreen(switchScreen);
}
