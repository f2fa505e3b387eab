/*
 * Sets up a post composer of the report type. report checks the text, creates the request handler
 * once, marks m_sending and shows a loading view before sending. The handler answers through one
 * of the two delegate methods. Each clears m_sending and swaps the loading view for a note; only
 * success also leaves the screen.
 */
#include "people/report/ProfileReportComposeController.h"

#include "platform/kit/NavigationStack.h"
#include "shell/alert/QXAlertViewManager.h"
#include "shell/style/QXBarButtonItem.h"

ProfileReportComposeController::ProfileReportComposeController(qint64 userId, QWidget* parent)
    : QXPostController(parent)
    , m_userId(userId)
{
    setType(QXPostTypeReport);
    setTitle(kTitle);
    setLeftBarItem(
        new QXBarButtonItem(QXBarButtonKindBack, this, &ProfileReportComposeController::cancel));
    setRightBarItem(
        new QXBarButtonItem(QXBarButtonKindDone, this, &ProfileReportComposeController::report));
}

ProfileReportComposeController::~ProfileReportComposeController()
{
    // A reply after the screen has gone finds no loading indicator of ours; the note
    // of a sent report stays up after the screen has left.
    if (m_sending)
        QXAlertViewManager::sharedAlertViewManager()->cancel(this);
}

void ProfileReportComposeController::viewDidLoad()
{
    QXPostController::viewDidLoad();
    setText(kPresetText);
}

void ProfileReportComposeController::cancel()
{
    NavigationStack* stack = navigationStack();
    // Pops only while this screen is on top, so a call after another screen was pushed does
    // nothing.
    if (stack && stack->topScreen() == this)
        stack->pop(true);
}

void ProfileReportComposeController::report()
{
    // One report at a time: a second tap while one travels sends nothing.
    if (m_sending)
        return;
    const std::optional<QString> text = validatedText(false, kEmptyTextMessage, kTooLongMessage);
    // An empty text or one over the limit yields no value; the messages passed in are what the
    // member is shown.
    if (!text)
        return;
    // The handler is made on first use and kept. The QPointer goes null if it is destroyed, and
    // the next report then makes a new one.
    if (!m_userRequestHandler)
        m_userRequestHandler = new QXUserRequestHandler(this, this);
    m_sending = true;
    QXAlertViewManager::sharedAlertViewManager()->showLoadingView(kSendingMessage, this);
    m_userRequestHandler->reportUser(m_userId, *text);
}

void ProfileReportComposeController::requestHandlerDidFinishUserRequest(
    QXUserRequestHandler*, qint64)
{
    m_sending = false;
    QXAlertViewManager::sharedAlertViewManager()->dismissWithFailedTitle(
        kSentTitle, kSentMessage, this);
    // A successful report also leaves the screen, through the same path as the back button.
    cancel();
}

void ProfileReportComposeController::requestHandlerDidFailUserRequest(
    QXUserRequestHandler*, const QXError&)
{
    m_sending = false;
    QXAlertViewManager::sharedAlertViewManager()->dismissWithFailedTitle(
        kFailedTitle, kFailedMessage, this);
}
