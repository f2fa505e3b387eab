/*
 * Builds a text composer preloaded with a message, presents it over a widget's window, and
 * dismisses it once it reports a result. presentWithMessage checks for a presenter before it
 * builds a composer, so nothing is created when there is no window to show it in.
 */
#include "content/detail/SendMessageViewController.h"

#include "platform/kit/ModalPresenter.h"

#include <QPointer>

SendMessageViewController::SendMessageViewController(QWidget* parent)
    : MessageComposer(parent)
{ }

SendMessageViewController::~SendMessageViewController() = default;

std::unique_ptr<SendMessageViewController> SendMessageViewController::create()
{
    return canSendText() ? std::make_unique<SendMessageViewController>() : nullptr;
}

bool SendMessageViewController::presentWithMessage(const QWidget* over, const QString& message)
{
    if (!ModalPresenter::forWidget(over))
        return false;
    std::unique_ptr<SendMessageViewController> composer = create();
    if (!composer)
        return false;
    composer->setMessage(message);
    // True only when the presenter hands back a presented composer.
    return ModalPresenter::presentOver(over, std::move(composer), { .animated = true }) != nullptr;
}

void SendMessageViewController::didFinishWithResult(Result result)
{
    // The guard lets the dismissal run only if this object still exists after the base class has
    // handled the result.
    const QPointer<SendMessageViewController> self(this);
    MessageComposer::didFinishWithResult(result);
    if (self)
        ModalPresenter::dismissModal(this, true);
}
