/*
 * Gives the event composers a lazily made operations handler and someone to tell of the outcome.
 * The handler is made on the first call to activityHandler and reused after that, and this
 * composer is its parent, so it goes when the composer goes. viewDidAppear records the screen just
 * below this one on the navigation stack. listener falls back to that screen when the delegate
 * does not take event operations.
 */
#include "content/events/ActivityOperationComposeController.h"

#include "content/events/QXActivityDelegate.h"
#include "platform/kit/NavigationStack.h"

ActivityOperationComposeController::ActivityOperationComposeController(
    qint64 itemId, int type, int postType, QWidget* parent)
    : MediaDetailComposeController(itemId, type, postType, parent)
{ }

ActivityOperationComposeController::~ActivityOperationComposeController() = default;

QXActivityDelegate* ActivityOperationComposeController::activityHandler()
{
    // The QPointer turns null if the handler was destroyed, so a new handler is made in that case
    // too.
    if (!m_activityHandler)
        m_activityHandler = new QXActivityDelegate(this, this);
    return m_activityHandler;
}

void ActivityOperationComposeController::viewDidAppear(bool animated)
{
    MediaDetailComposeController::viewDidAppear(animated);
    // Remembered while on the stack: once popped the stack no longer says who was below.
    if (NavigationStack* stack = navigationStack()) {
        const QList<Screen*> screens = stack->screens();
        const qsizetype at = screens.indexOf(this);
        // An index of 0 means this is the bottom screen and -1 means it is not on the stack;
        // either way, m_below keeps its earlier value.
        if (at > 0)
            m_below = screens.at(at - 1);
    }
}

QXActivityOperationDelegate* ActivityOperationComposeController::listener() const
{
    if (auto* listener = dynamic_cast<QXActivityOperationDelegate*>(delegate()))
        return listener;
    return dynamic_cast<QXActivityOperationDelegate*>(m_below.data());
}
