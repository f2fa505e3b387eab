#include "shell/alert/QXAlertViewManager.h"

#include "platform/kit/MainQueue.h"
#include "platform/kit/Screen.h"
#include "platform/kit/SingletonResets.h"
#include "platform/kit/Window.h"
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

QXAlertViewManager::QXAlertViewManager() = default;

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
    const QString& leftButton, const QString& rightButton, QXAlertDismissBlock blockAfterDismiss)
{
    assertMainThread();
    auto entry = std::make_shared<QXAlertViewEntity>(
        type, title, message, leftButton, rightButton, std::move(blockAfterDismiss));
    if (m_isDismissing && !m_alertViewQueue.isEmpty()) {
        // Shown as soon as the leaving entry is gone.
        entry->setIsShowing(true);
        m_alertViewQueue.insert(m_alertViewQueue.size() - 1, entry);
        return;
    }
    m_alertViewQueue.append(entry);
}

void QXAlertViewManager::createLoadingViewWithMessage(const QString& message)
{
    create(QXAlertTypeLoading, QString(), message, QString(), QString(), {});
}

void QXAlertViewManager::createAlertViewWithTitle(const QString& title, const QString& message,
    const QString& confirmButton, QXAlertDismissBlock blockAfterDismiss)
{
    create(QXAlertTypeOneButton, title, message, confirmButton, QString(),
        std::move(blockAfterDismiss));
}

void QXAlertViewManager::createAlertViewWithTitle(const QString& title, const QString& message,
    const QString& confirmButton, const QString& cancelButton,
    QXAlertDismissBlock blockAfterDismiss)
{
    create(QXAlertTypeConfirm, title, message, confirmButton, cancelButton,
        std::move(blockAfterDismiss));
}

void QXAlertViewManager::createAlertViewWithTitleDeleteButton(const QString& title,
    const QString& message, const QString& deleteButton, const QString& cancelButton,
    QXAlertDismissBlock blockAfterDismiss)
{
    create(QXAlertTypeDelete, title, message, deleteButton, cancelButton,
        std::move(blockAfterDismiss));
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

void QXAlertViewManager::showLoadingView(const QString& message)
{
    createLoadingViewWithMessage(message);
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

void QXAlertViewManager::dismiss()
{
    end(true);
}

void QXAlertViewManager::cancel()
{
    end(false);
}

int QXAlertViewManager::indexOfTopmostLoading() const
{
    for (int i = int(m_alertViewQueue.size()) - 1; i >= 0; --i) {
        const auto& entry = m_alertViewQueue[i];
        if (entry->isLoading() && entry != m_dismissing)
            return i;
    }
    return -1;
}

void QXAlertViewManager::end(bool dismissed)
{
    assertMainThread();
    std::shared_ptr<QXAlertViewEntity> target;
    if (const int loading = indexOfTopmostLoading(); loading >= 0)
        target = m_alertViewQueue[loading];
    else if (!m_isDismissing && !m_alertViewQueue.isEmpty()
        && m_alertViewQueue.last()->alertType() == QXAlertTypeOneButton)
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

void QXAlertViewManager::dismissWithFailedTitle(const QString& title, const QString& message)
{
    assertMainThread();
    auto failure = std::make_shared<QXAlertViewEntity>(
        QXAlertTypeOneButton, title, message, kOkButton, QString(), QXAlertDismissBlock());
    failure->setIsShowing(true);

    const bool loadingOnTop = !m_isDismissing && !m_alertViewQueue.isEmpty()
        && m_alertViewQueue.last()->isLoading() && m_alertViewQueue.last() == m_displayed;
    if (loadingOnTop) {
        // The alert takes the indicator's place once the indicator has left.
        m_alertViewQueue.insert(m_alertViewQueue.size() - 1, failure);
        dismissDisplayed(true);
        return;
    }
    // No indicator on screen: end the caller's indicator wherever it is, and tell the
    // failure all the same.
    if (const int loading = indexOfTopmostLoading(); loading >= 0)
        removeEntry(m_alertViewQueue[loading], true);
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

void QXAlertViewManager::cleanupAllViews()
{
    assertMainThread();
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
