/*
 * Deletes a medium after the user confirms. askToDelete shows a confirm alert, and its callback
 * runs deleteConfirmed. deleteConfirmed picks the kind to remove, sends the removal through a
 * request handler whose delegate is this object, and puts a loading indicator on the screen. The
 * handler's finish callback dismisses the indicator, reloads the screen below and pops this
 * screen. Its fail callback replaces the indicator with a failure alert. m_deleting is true from
 * sending until either callback, so a confirmation in between sends nothing.
 */
#include "content/detail/MediaDetailDeletion.h"

#include "platform/kit/NavigationStack.h"
#include "platform/kit/Screen.h"
#include "shell/alert/QXAlertViewManager.h"
#include "shell/base/QXScreenReloader.h"

MediaDetailDeletion::MediaDetailDeletion(
    Screen* screen, qint64 mediaId, int mediaType, MediumSource medium)
    : QObject(screen)
    , m_screen(screen)
    , m_mediaId(mediaId)
    , m_mediaType(mediaType)
    , m_medium(std::move(medium))
{ }

MediaDetailDeletion::~MediaDetailDeletion() = default;

void MediaDetailDeletion::askToDelete()
{
    QXAlertViewManager* alerts = QXAlertViewManager::sharedAlertViewManager();
    // The callback holds a QPointer, so an answer that arrives after this object was destroyed
    // does nothing.
    const QPointer<MediaDetailDeletion> self(this);
    alerts->createAlertViewWithTitleDeleteButton(
        kConfirmTitle, kConfirmMessage, QStringLiteral("删除"), QStringLiteral("取消"),
        [self](bool yes) {
            if (self && yes)
                self->deleteConfirmed();
        },
        m_screen.data());
    alerts->show();
}

void MediaDetailDeletion::deleteConfirmed()
{
    // A second confirmation while a removal is pending, or one after the screen is gone, returns
    // here without sending.
    if (m_deleting || !m_screen)
        return;
    // A screen opened without a kind deletes by the kind of the medium it shows; with
    // nothing loaded there is nothing to delete, and no indicator goes up.
    int kind = m_mediaType;
    if (kind < 0) {
        const QXMediaPtr medium = m_medium();
        if (!medium)
            return;
        kind = medium->mediaType();
    }
    // The handler is made on the first confirmed deletion and reused by later ones; this object is
    // passed for both constructor arguments.
    if (!m_handler)
        m_handler = new QXMediaRequestHandler(this, this);
    switch (kind) {
    case QXMediumFeeling:
        m_handler->removeFeeling(m_mediaId);
        break;
    case QXMediumPhoto:
        m_handler->removePhoto(m_mediaId);
        break;
    case QXMediumWallPost:
        m_handler->removeWall(m_mediaId);
        break;
    // An unknown kind returns before m_deleting is set and before the indicator, so nothing is
    // sent or shown.
    default:
        return;
    }
    // This is set only once a request has gone out, so the guard above blocks only while a removal
    // is pending.
    m_deleting = true;
    QXAlertViewManager::sharedAlertViewManager()->showLoadingView(
        kDeletingMessage, m_screen.data());
}

void MediaDetailDeletion::reloadScreenBelow()
{
    NavigationStack* stack = m_screen ? m_screen->navigationStack() : nullptr;
    if (!stack)
        return;
    const QList<Screen*> screens = stack->screens();
    // For stack screens [list, detail], index 1 reloads the list at 0; index 0 (the root) or -1
    // (not in the stack) reloads nothing.
    const qsizetype index = screens.indexOf(m_screen.data());
    if (index > 0)
        QXScreenReloader::reload(screens.at(index - 1));
}

void MediaDetailDeletion::requestHandlerDidFinishMediaRequest(QXMediaRequestHandler*, qint64)
{
    m_deleting = false;
    QXAlertViewManager::sharedAlertViewManager()->dismiss(m_screen.data());
    NavigationStack* stack = m_screen ? m_screen->navigationStack() : nullptr;
    // The screen is popped only when something lies below it; a root detail screen stays, with its
    // indicator dismissed.
    if (stack && stack->count() > 1) {
        // The reload comes before the pop because reloadScreenBelow finds the screen below by this
        // screen's position in the stack.
        reloadScreenBelow();
        stack->pop(true);
    }
}

QString MediaDetailDeletion::failureMessage(const QXError& error)
{
    // Code 304 gets its own message; every other code gets the generic retry message.
    return error.code() == 304 ? QStringLiteral("服务器正在维护，请稍后重试!")
                               : QStringLiteral("删除失败，请重试!");
}

void MediaDetailDeletion::requestHandlerDidFailMediaRequest(
    QXMediaRequestHandler*, const QXError& error)
{
    // Clearing the flag lets the user confirm again from the same screen, which stays open.
    m_deleting = false;
    QXAlertViewManager::sharedAlertViewManager()->dismissWithFailedTitle(
        QStringLiteral("注意！"), failureMessage(error), m_screen.data());
}
