/*
 * Shares a screen's item to a micro-blog, binding the account first when needed. The manager,
 * created here with this object as its bind delegate, reports a binding's result back. A finished
 * Sina or Tencent binding goes straight on to `m_share`. A failed binding shows the configured
 * message.
 */
#include "content/actions/MicroBlogShareFlow.h"

#include "core/app/AppAccount.h"
#include "core/binding/QXThirdpartManager.h"
#include "platform/net/NetError.h"
#include "shell/alert/QXAlertViewManager.h"

#include <QWidget>

MicroBlogShareFlow::MicroBlogShareFlow(QWidget* screen, Share share, Options options)
    : QObject(screen)
    , m_screen(screen)
    , m_share(std::move(share))
    , m_options(std::move(options))
    , m_manager(new QXThirdpartManager(this))
{
    // Without this, bind results would not come back, and a fresh binding would never go on to
    // share.
    m_manager->setBindDelegate(this);
}

MicroBlogShareFlow::~MicroBlogShareFlow() = default;

void MicroBlogShareFlow::shareTo(QXThirdPartType type)
{
    if (!AppAccount::account().hasThirdparty(type)) {
        // No share yet: it waits for `bindDidFinish`, which shares once the binding succeeds.
        m_manager->bind(type, m_screen);
        return;
    }
    m_share(type);
}

void MicroBlogShareFlow::bindDidFinish(const QXThirdPartPtr& thirdpart)
{
    if (!thirdpart)
        return;
    const QXThirdPartType type = thirdpart->type();
    // Only these two types share after binding; a binding of any other type ends with nothing
    // shared.
    if (type == QXThirdPartSina || type == QXThirdPartTencent)
        m_share(type);
}

void MicroBlogShareFlow::bindDidFailWithError(const QXError& error, QXThirdPartType)
{
    // A cancelled authorization is silent only when the screen asked for it; any other error
    // always shows the message.
    if (m_options.quietWhenLeft && error.code() == NetErrorCode::kCancelled)
        return;
    QXAlertViewManager::sharedAlertViewManager()->showAlertView(m_options.bindFailedMessage);
}
