#include "shell/alert/QXAlertViewManager.h"

#include "platform/base/SingletonResets.h"
#include "platform/kit/MainQueue.h"
#include "platform/kit/Screen.h"
#include "platform/kit/Timer.h"
#include "platform/kit/Window.h"
#include "platform/net/RequestsInFlight.h"
#include "shell/alert/QXAlertStage.h"

#include <QCoreApplication>
#include <QThread>
#include <utility>

namespace {

const QString kAttentionTitle = QStringLiteral("注意!");
const QString kOkButton = QStringLiteral("确定");

void assertMainThread()
{
    Q_ASSERT(QThread::currentThread() == QCoreApplication::instance()->thread());
}

} // namespace

const QString QXAlertViewManager::kLoadingTimeoutTitle = kAttentionTitle;
const QString QXAlertViewManager::kLoadingTimeoutMessage
    = QStringLiteral("服务器或网络异常,请稍侯重试");

QXAlertViewManager::QXAlertViewManager()
    : m_timeouts(new QObject(this))
{ }

QXAlertViewManager* QXAlertViewManager::sharedAlertViewManager()
{
    SingletonResets::addOnce<&QXAlertViewManager::resetForTests>();
    // Lives to the end of the process; its views belong to the window.
    static auto* manager = new QXAlertViewManager;
    return manager;
}

void QXAlertViewManager::resetForTests()
{
    QXAlertViewManager* manager = sharedAlertViewManager();
    manager->cleanupAllViews();
    manager->m_showRequested = false;
}

// ---- queuing

void QXAlertViewManager::create(QXAlertType type, const QString& title, const QString& message,
    const QString& leftButton, const QString& rightButton, QXAlertDismissBlock blockAfterDismiss,
    const QObject* owner)
{
    assertMainThread();
    auto entry = std::make_shared<QXAlertViewEntity>(
        type, title, message, leftButton, rightButton, std::move(blockAfterDismiss), owner);
    watchOwner(owner);
    if (entry->isLoading()) {
        Timer::singleShot(kLoadingTimeoutMs, m_timeouts,
            [this, weak = std::weak_ptr(entry)] { loadingTimedOut(weak); });
    }
    if (m_isDismissing && !m_alertViewQueue.isEmpty()) {
        // Shown as soon as the leaving entry is gone.
        entry->setIsShowing(true);
        m_alertViewQueue.insert(m_alertViewQueue.size() - 1, entry);
        return;
    }
    m_alertViewQueue.append(entry);
}

void QXAlertViewManager::createLoadingViewWithMessage(const QString& message, const QObject* owner)
{
    create(QXAlertTypeLoading, QString(), message, QString(), QString(), {}, owner);
}

void QXAlertViewManager::createAlertViewWithTitle(const QString& title, const QString& message,
    const QString& confirmButton, QXAlertDismissBlock blockAfterDismiss, const QObject* owner)
{
    create(QXAlertTypeOneButton, title, message, confirmButton, QString(),
        std::move(blockAfterDismiss), owner);
}

void QXAlertViewManager::createAlertViewWithTitle(const QString& title, const QString& message,
    const QString& confirmButton, const QString& cancelButton,
    QXAlertDismissBlock blockAfterDismiss, const QObject* owner)
{
    create(QXAlertTypeConfirm, title, message, confirmButton, cancelButton,
        std::move(blockAfterDismiss), owner);
}

void QXAlertViewManager::createAlertViewWithTitleDeleteButton(const QString& title,
    const QString& message, const QString& deleteButton, const QString& cancelButton,
    QXAlertDismissBlock blockAfterDismiss, const QObject* owner)
{
    create(QXAlertTypeDelete, title, message, deleteButton, cancelButton,
        std::move(blockAfterDismiss), owner);
}

// ---- showing

void QXAlertViewManager::show()
{
    assertMainThread();
    if (m_alertViewQueue.isEmpty())
        return;
    if (m_isDismissing) {
        // Rebuilding now would bring the leaving entry back; show once it has gone.
        m_showRequested = true;
        return;
    }
    display(m_alertViewQueue.last());
}

void QXAlertViewManager::showAlertView(const QString& message)
{
    createAlertViewWithTitle(kAttentionTitle, message, kOkButton);
    show();
}

void QXAlertViewManager::showLoadingView(const QString& message, const QObject* owner)
{
    createLoadingViewWithMessage(message, owner);
    show();
}

void QXAlertViewManager::display(const std::shared_ptr<QXAlertViewEntity>& entry)
{
    removeViews();
    entry->setIsShowing(true);
    m_displayed = entry;
    QWidget* window = Window::keyWindow();
    if (!window)
        return; // nothing to draw on; the entry still waits for its dismissal
    auto* stage = new QXAlertStage(window, *entry);
    m_stage = stage;
    connect(stage, &QObject::destroyed, this, [this] { stageDestroyed(); });
    connect(
        stage, &QXAlertStage::leftButtonTapped, this, [this, stage] { onLeftButtonTapped(stage); });
    connect(stage, &QXAlertStage::rightButtonTapped, this,
        [this, stage] { onRightButtonTapped(stage); });
    stage->animateIn();
}

void QXAlertViewManager::removeViews()
{
    ++m_generation;
    m_displayed.reset();
    if (!m_stage)
        return;
    QXAlertStage* stage = m_stage;
    m_stage = nullptr;
    disconnect(stage, nullptr, this, nullptr);
    stage->removeFromWindow();
}

void QXAlertViewManager::stageDestroyed()
{
    // The window went away under the stage: nothing is on the screen any more. A
    // leaving entry still finishes, or the stack would wait for it forever.
    m_stage = nullptr;
    m_displayed.reset();
    if (m_isDismissing) {
        const quint64 generation = m_generation;
        MainQueue::post(this, [this, generation] { finishDismissal(generation); });
    }
}

// ---- ending entries

void QXAlertViewManager::dismiss(const QObject* owner)
{
    end(true, owner);
}

void QXAlertViewManager::cancel(const QObject* owner)
{
    end(false, owner);
}

int QXAlertViewManager::indexOfTopmostLoading(const QObject* owner) const
{
    for (int i = int(m_alertViewQueue.size()) - 1; i >= 0; --i) {
        const auto& entry = m_alertViewQueue[i];
        if (entry->isLoading() && entry->isOwnedBy(owner) && entry != m_dismissing)
            return i;
    }
    return -1;
}

void QXAlertViewManager::end(bool dismissed, const QObject* owner)
{
    assertMainThread();
    std::shared_ptr<QXAlertViewEntity> target;
    if (const int loading = indexOfTopmostLoading(owner); loading >= 0)
        target = m_alertViewQueue[loading];
    else if (!m_isDismissing && !m_alertViewQueue.isEmpty()
        && m_alertViewQueue.last()->alertType() == QXAlertTypeOneButton
        && m_alertViewQueue.last()->isOwnedBy(owner))
        target = m_alertViewQueue.last();
    if (!target)
        return; // empty, a question waiting for the user, or its only entry leaving

    if (target == m_displayed && !m_isDismissing) {
        dismissDisplayed(dismissed);
        return;
    }
    removeEntry(target, dismissed);
}

void QXAlertViewManager::removeEntry(
    const std::shared_ptr<QXAlertViewEntity>& entry, bool dismissed)
{
    // A covered or never displayed entry leaves without being seen again.
    m_alertViewQueue.removeOne(entry);
    if (entry == m_displayed)
        removeViews();
    entry->runBlock(dismissed);
}

void QXAlertViewManager::dismissWithFailedTitle(
    const QString& title, const QString& message, const QObject* owner)
{
    assertMainThread();
    const int loading = indexOfTopmostLoading(owner);
    replaceLoading(loading >= 0 ? m_alertViewQueue[loading] : nullptr, title, message, owner);
}

void QXAlertViewManager::replaceLoading(const std::shared_ptr<QXAlertViewEntity>& loading,
    const QString& title, const QString& message, const QObject* owner)
{
    // The alert is the caller's too: a late dismiss() of the caller closes it.
    auto failure = std::make_shared<QXAlertViewEntity>(
        QXAlertTypeOneButton, title, message, kOkButton, QString(), QXAlertDismissBlock(), owner);
    failure->setIsShowing(true);

    const bool loadingOnTop = loading && !m_isDismissing && m_alertViewQueue.last() == loading
        && loading == m_displayed;
    if (loadingOnTop) {
        // The alert takes the indicator's place once the indicator has left.
        m_alertViewQueue.insert(m_alertViewQueue.size() - 1, failure);
        dismissDisplayed(true);
        return;
    }
    // No indicator on screen: end the caller's indicator wherever it is, and tell the
    // failure all the same.
    if (loading)
        removeEntry(loading, true);
    if (m_isDismissing && !m_alertViewQueue.isEmpty()) {
        m_alertViewQueue.insert(m_alertViewQueue.size() - 1, failure);
        return;
    }
    m_alertViewQueue.append(failure);
    show();
}

void QXAlertViewManager::dismissDisplayed(bool dismissed)
{
    if (m_isDismissing || !m_displayed)
        return;
    m_isDismissing = true;
    m_dismissing = m_displayed;
    m_dismissFlag = dismissed;
    const quint64 generation = m_generation;
    if (!m_stage) {
        MainQueue::post(this, [this, generation] { finishDismissal(generation); });
        return;
    }
    m_stage->animateOut([this, generation] { finishDismissal(generation); });
}

void QXAlertViewManager::finishDismissal(quint64 generation)
{
    if (!m_isDismissing || generation != m_generation)
        return;
    const std::shared_ptr<QXAlertViewEntity> entry = std::move(m_dismissing);
    m_dismissing.reset();
    removeViews();
    // The block runs before the pop, while the manager still counts as dismissing:
    // whatever it queues goes under the leaving entry and is shown next.
    if (!entry->isLoading())
        entry->runBlock(m_dismissFlag);
    m_alertViewQueue.removeOne(entry);
    if (entry->isLoading())
        entry->runBlock(m_dismissFlag);
    m_isDismissing = false;
    checkoutInStackAlertView();
}

void QXAlertViewManager::checkoutInStackAlertView()
{
    const bool requested = std::exchange(m_showRequested, false);
    if (m_alertViewQueue.isEmpty())
        return;
    if (requested || m_alertViewQueue.last()->isShowing())
        show();
}

void QXAlertViewManager::onLeftButtonTapped(QXAlertStage* stage)
{
    // Only the user's tap on the panel on screen answers it.
    if (stage == m_stage && !m_isDismissing)
        dismissDisplayed(true);
}

void QXAlertViewManager::onRightButtonTapped(QXAlertStage* stage)
{
    if (stage == m_stage && !m_isDismissing)
        dismissDisplayed(false);
}

// ---- owners and time-outs

void QXAlertViewManager::watchOwner(const QObject* owner)
{
    if (!owner || m_watchedOwners.contains(owner))
        return;
    m_watchedOwners.append(owner);
    connect(owner, &QObject::destroyed, this, [this, owner] { ownerDestroyed(owner); });
}

void QXAlertViewManager::ownerDestroyed(const QObject* owner)
{
    m_watchedOwners.removeOne(owner);
    // Its blocks are dropped with it (the entries check their owner); what it left on
    // the screen to be read stays, but nobody is waiting for its loading indicators.
    const auto entries = m_alertViewQueue;
    for (const auto& entry : entries) {
        if (!entry->isOwnedBy(owner) || !entry->isLoading() || entry == m_dismissing)
            continue;
        if (entry == m_displayed && !m_isDismissing)
            dismissDisplayed(true);
        else if (m_alertViewQueue.contains(entry))
            removeEntry(entry, true);
    }
}

void QXAlertViewManager::loadingTimedOut(const std::weak_ptr<QXAlertViewEntity>& weak)
{
    const std::shared_ptr<QXAlertViewEntity> entry = weak.lock();
    if (!entry || entry == m_dismissing || !m_alertViewQueue.contains(entry))
        return;
    // A request still on its way ends by itself (idle time-out, deadline) and its end
    // answers the indicator: a reply that trickles in is no failure yet.
    if (const QList<Request*> living = RequestsInFlight::ownedBy(entry->owner());
        !living.isEmpty()) {
        awaitEnd(living.first(), weak);
        return;
    }
    qWarning("QXAlertViewManager: a loading indicator (\"%s\") waited %d ms for its answer",
        qUtf8Printable(entry->message()), kLoadingTimeoutMs);
    replaceLoading(entry, kLoadingTimeoutTitle, kLoadingTimeoutMessage, entry->owner());
}

void QXAlertViewManager::awaitEnd(Request* request, const std::weak_ptr<QXAlertViewEntity>& entry)
{
    // Looked at again a turn after the end, when the request's callbacks have ended the
    // indicator or sent the next request; once, whichever signal comes first.
    auto* watch = new QObject(m_timeouts);
    const auto over = [this, request, watch, entry] {
        disconnect(request, nullptr, watch, nullptr);
        watch->deleteLater();
        MainQueue::post(m_timeouts, [this, entry] { loadingTimedOut(entry); });
    };
    connect(request, &Request::ended, watch, over);
    connect(request, &QObject::destroyed, watch, over);
}

void QXAlertViewManager::cleanupAllViews()
{
    assertMainThread();
    qDeleteAll(m_timeouts->children());
    removeViews();
    m_alertViewQueue.clear();
    m_dismissing.reset();
    m_isDismissing = false;
    m_showRequested = false;
}

// ---- looking at the stack

std::shared_ptr<const QXAlertViewEntity> QXAlertViewManager::entryAt(int index) const
{
    if (index < 0 || index >= m_alertViewQueue.size())
        return nullptr;
    return m_alertViewQueue[index];
}

std::shared_ptr<const QXAlertViewEntity> QXAlertViewManager::topEntry() const
{
    return m_alertViewQueue.isEmpty() ? nullptr : m_alertViewQueue.last();
}

QXAlertStage* QXAlertViewManager::stageView() const
{
    return m_stage;
}
