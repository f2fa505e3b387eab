/*
 * A report screen. It loads with a preset text, checks the trimmed text on "完成", and sends it
 * through its own report handler, choosing the event or media endpoint from the entity's kind.
 * Success pops the screen only while it is on top. Failure keeps the text and shows an alert
 * chosen by the server's sub-code.
 */
#include "publishing/publish/QXReportViewController.h"

#include "platform/kit/NavigationStack.h"
#include "shell/alert/QXAlertViewManager.h"
#include "shell/style/QXBarButtonItem.h"

namespace {

constexpr int kGoneCode = 400;
constexpr int kOwnCode = 401;

} // namespace

QXReportViewController::QXReportViewController(const QXEntityPtr& reportObj, QWidget* parent)
    : QXPostController(parent)
    , m_reportObj(reportObj)
{
    setType(QXPostTypeReport);
    setTitle(kTitle);
    setRightBarItem(
        new QXBarButtonItem(QXBarButtonKindDone, this, &QXReportViewController::publish));
}

QXReportViewController::~QXReportViewController()
{
    QXAlertViewManager::sharedAlertViewManager()->cancel(this);
}

void QXReportViewController::viewDidLoad()
{
    QXPostController::viewDidLoad();
    m_requestHandler = new QXReportRequestHandler(this, this);
    // The counter follows the preset text.
    setText(kPresetText);
}

void QXReportViewController::publish()
{
    // A report already running, no handler yet because the view has not loaded, or a null entity
    // makes the button do nothing.
    if (!m_requestHandler || m_requestHandler->hasRequestsInFlight() || !m_reportObj)
        return;
    const QString text = trimmedText();
    QXAlertViewManager* alerts = QXAlertViewManager::sharedAlertViewManager();
    if (text.isEmpty())
        return alerts->showAlertView(kEmptyTextMessage);
    // The length is checked on the trimmed text, so blanks at the ends do not count toward the
    // limit.
    if (text.size() > maxCharacters())
        return alerts->showAlertView(kTooLongMessage);
    commitReport(text);
}

void QXReportViewController::commitReport(const QString& text)
{
    const auto target = m_reportObj->kind() == QXEntity::Kind::Activity
        ? QXReportRequestHandler::Event
        : QXReportRequestHandler::Medium;
    m_requestHandler->report(target, m_reportObj->id(), text);
}

void QXReportViewController::requestHandlerDidFinishReport(QXReportRequestHandler*)
{
    NavigationStack* stack = navigationStack();
    // If another screen was pushed meanwhile, the report screen stays, so that screen is not
    // popped instead.
    if (stack && stack->topScreen() == this)
        stack->pop(true);
}

void QXReportViewController::requestHandlerDidFailReport(
    QXReportRequestHandler*, const QXError& error)
{
    QString message = kFailedMessage;
    // Sub-codes 400 and 401 pick their own messages; every other failure, network errors included,
    // gets the generic one.
    if (error.subCode() == kGoneCode)
        message = kGoneMessage;
    else if (error.subCode() == kOwnCode)
        message = kOwnMessage;
    QXAlertViewManager::sharedAlertViewManager()->showAlertView(message);
}
