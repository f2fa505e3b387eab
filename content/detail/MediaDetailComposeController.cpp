/*
 * Gives the detail composers their shared send cycle. The constructor ties the back and "完成" bar
 * buttons to cancel() and send(). send() checks the text, raises the loading view and hands the
 * text to the subclass's sendText(). Each of the four request callbacks ends in finished(), which
 * clears m_sending and then calls didSend() or didFail(). m_sending is the one shared state: it
 * turns away a second send and tells the destructor whether a loading view of this controller is
 * still up.
 */
#include "content/detail/MediaDetailComposeController.h"

#include "platform/kit/NavigationStack.h"
#include "shell/alert/QXAlertViewManager.h"
#include "shell/style/QXBarButtonItem.h"

MediaDetailComposeController::MediaDetailComposeController(
    qint64 itemId, int mediaType, int postType, QWidget* parent)
    : QXPostController(parent)
    , m_itemId(itemId)
    , m_mediaType(mediaType)
{
    setType(postType);
    setLeftBarItem(
        new QXBarButtonItem(QXBarButtonKindBack, this, &MediaDetailComposeController::cancel));
    setRightBarItem(
        new QXBarButtonItem(QXBarButtonKindDone, this, &MediaDetailComposeController::send));
}

MediaDetailComposeController::~MediaDetailComposeController()
{
    // A reply after the screen has gone finds no loading indicator of ours.
    if (m_sending)
        QXAlertViewManager::sharedAlertViewManager()->cancel(this);
}

void MediaDetailComposeController::cancel()
{
    NavigationStack* stack = navigationStack();
    // Pops only when this composer is the top screen, so a back tap after another screen was
    // pushed over it leaves the stack alone.
    if (stack && stack->topScreen() == this)
        stack->pop(true);
}

void MediaDetailComposeController::send()
{
    // One send at a time: a second tap while one travels sends nothing.
    if (m_sending)
        return;
    // A text that fails the check yields nothing and m_sending stays false, so the member can
    // correct it and tap again.
    const std::optional<QString> text = validatedText(false, kEmptyTextMessage, kTooLongMessage);
    if (!text)
        return;
    // Set before sendText(), so a reply that comes back during that call is still cleared by
    // finished().
    m_sending = true;
    QXAlertViewManager::sharedAlertViewManager()->showLoadingView(sendingMessage(), this);
    sendText(*text);
}

QXMediaRequestHandler* MediaDetailComposeController::mediaHandler()
{
    // Made on first use only; if the handler is destroyed the QPointer goes null and the next call
    // makes a new one.
    if (!m_mediaHandler)
        m_mediaHandler = new QXMediaRequestHandler(this, this);
    return m_mediaHandler;
}

QXCommentRequestHandler* MediaDetailComposeController::commentHandler()
{
    if (!m_commentHandler)
        m_commentHandler = new QXCommentRequestHandler(this, this);
    return m_commentHandler;
}

void MediaDetailComposeController::finished(bool sent)
{
    // Cleared before the subclass hook: from here the subclass owns the loading indicator, and a
    // send() made from didFail() is not turned away.
    m_sending = false;
    if (sent)
        didSend();
    else
        didFail();
}

void MediaDetailComposeController::requestHandlerDidFinishMediaRequest(
    QXMediaRequestHandler*, qint64)
{
    finished(true);
}

void MediaDetailComposeController::requestHandlerDidFailMediaRequest(
    QXMediaRequestHandler*, const QXError&)
{
    finished(false);
}

void MediaDetailComposeController::requestHandlerDidFinishCommentRequest(
    QXCommentRequestHandler*, qint64)
{
    finished(true);
}

void MediaDetailComposeController::requestHandlerDidFailCommentRequest(
    QXCommentRequestHandler*, const QXError&)
{
    finished(false);
}
