/*
 * Publishes an event. The text is validated and the event pane must hold an event; then the photo
 * and share panes' values go along with it. On success the composer goes back one screen and
 * reloads that screen.
 */
#include "publishing/publish/ActivityComposeController.h"

#include "publishing/publish/QXPublishItems.h"
#include "publishing/publish/QXPublishReturn.h"

ActivityComposeController::ActivityComposeController(QWidget* parent)
    : QXPublishController(QXPostTypeEvent, kEventMaxCharacters, parent)
{ }

void ActivityComposeController::publish()
{
    if (!isReady())
        return;
    const std::optional<QString> text = validatedText(false, kNoEventTextMessage);
    if (!text)
        return;
    const auto event = QXPublishItems::event(objectForPane(QXPostPaneEvent));
    // A missing event is refused with its own message before anything is sent or publishing
    // starts.
    if (!event)
        return refuse(kNoEventMessage);
    startPublishing();
    requestHandler()->publishEvent(*text, QXPublishItems::photo(objectForPane(QXPostPanePhoto)),
        event, QXPublishItems::share(objectForPane(QXPostPaneShare)));
}

void ActivityComposeController::requestHandlerDidFinishPublishRequest(
    QXPublishRequestHandler*, const QXEntityPtr&)
{
    endPublishing();
    // A null screen here leaves nothing to reload.
    if (Screen* list = QXPublishReturn::popBelow(this, 1, true))
        QXPublishReturn::reloadScreen(list);
}
