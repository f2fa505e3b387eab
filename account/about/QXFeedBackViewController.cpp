/*
 * Sets up a compose screen for feedback: its type, character limit, title, placeholder, and the
 * back and done buttons. viewDidLoad creates the FeedbackDelegate. publish cleans the text, checks
 * its length and passes it to the delegate with the photo pane's item. Once the server has the
 * feedback, the delegate calls didFinishWallPosting, which pops the screen.
 */
#include "account/about/QXFeedBackViewController.h"

#include "account/about/FeedbackDelegate.h"
#include "platform/kit/NavigationStack.h"
#include "publishing/compose/QXPhotoItem.h"
#include "shell/alert/QXAlertViewManager.h"
#include "shell/style/QXBarButtonItem.h"

#include <QRegularExpression>

QXFeedBackViewController::QXFeedBackViewController(QWidget* parent)
    : QXPostController(parent)
{
    setType(QXPostTypeFeedback);
    setMaxCharacters(kMaxCharacters);
    setTitle(kTitle);
    setPloceholder(kPlaceholder);
    setLeftBarItem(
        new QXBarButtonItem(QXBarButtonKindBack, this, &QXFeedBackViewController::cancel));
    setRightBarItem(
        new QXBarButtonItem(QXBarButtonKindDone, this, &QXFeedBackViewController::publish));
}

QXFeedBackViewController::~QXFeedBackViewController() = default;

void QXFeedBackViewController::viewDidLoad()
{
    QXPostController::viewDidLoad();
    // The delegate exists only after the view has loaded; publish does nothing before that.
    m_delegate = new FeedbackDelegate(this);
}

QString QXFeedBackViewController::feedbackText(const QString& text)
{
    // For example, "  <b> </b>  " is trimmed to "<b> </b>", loses its tags to leave " ", and ends
    // up empty, so it is refused.
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    QString stripped = text.trimmed();
    stripped.remove(tag);
    // Blanks left between removed tags are no feedback either.
    return stripped.trimmed();
}

void QXFeedBackViewController::publish()
{
    if (!m_delegate || m_delegate->hasRequestsInFlight())
        return;
    const QString body = feedbackText(text());
    // The limit applies to the cleaned text, so markup does not count toward the 245 characters.
    if (body.isEmpty() || body.size() > kMaxCharacters) {
        QXAlertViewManager::sharedAlertViewManager()->showAlertView(kLengthMessage);
        return;
    }
    lowerKeyboard();
    // The photo pane's item may be null; the feedback then goes without "medium".
    m_delegate->commitFeedBack(body, objectForPane<QXPhotoItem>(QXPostPanePhoto));
}

void QXFeedBackViewController::cancel()
{
    if (NavigationStack* stack = navigationStack())
        stack->pop(true);
}

void QXFeedBackViewController::didFinishWallPosting()
{
    cancel();
}
