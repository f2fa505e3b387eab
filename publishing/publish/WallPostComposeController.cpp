/*
 * Sends a member's text, with an optional place and share, to another member's wall, then returns
 * to the screen below the composer and reloads it. publish() must pass the readiness and text
 * checks before startPublishing(). The request handler's success callback ends publishing and pops
 * back.
 */
#include "publishing/publish/WallPostComposeController.h"

#include "publishing/publish/QXPublishItems.h"
#include "publishing/publish/QXPublishReturn.h"

WallPostComposeController::WallPostComposeController(qint64 userId, QWidget* parent)
    : QXPublishController(QXPostTypeWallPost, kDefaultMaxCharacters, parent)
    , m_userId(userId)
{ }

void WallPostComposeController::publish()
{
    if (!isReady())
        return;
    const std::optional<QString> text = validatedText();
    if (!text)
        return;
    startPublishing();
    requestHandler()->publishWallPost(*text, QXPublishItems::place(objectForPane(QXPostPanePlace)),
        QXPublishItems::share(objectForPane(QXPostPaneShare)), m_userId);
}

void WallPostComposeController::requestHandlerDidFinishPublishRequest(
    QXPublishRequestHandler*, const QXEntityPtr&)
{
    endPublishing();
    // If popBelow returns no screen, nothing is reloaded.
    if (Screen* profile = QXPublishReturn::popBelow(this, 1, true))
        QXPublishReturn::reloadScreen(profile);
}
