#pragma once

#include "platform/net/Request.h"
#include "shell/alert/QXAlertViewEntity.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>

class QXAlertStage;

// The one feedback path of every screen: a stack of modal entries, each a loading
// indicator (a turning image with a line of text) or a panel with one or two buttons.
// Only the top entry is on the screen, drawn over the whole key window on a dimmed
// backdrop that takes every touch; an entry covered by a newer one comes back, freshly
// built, when the newer one goes. Main thread only.
//
// Usage: showLoadingView() when a request goes out; dismiss() when it succeeded, or
// dismissWithFailedTitle() to tell the failure (or a success note) in its place.
// Questions are two-button alerts: createAlertViewWithTitle(...), then show(); the
// block hears true for the left button and false for the right one, after the panel
// has left the screen. A question is answered only by the user's tap. The look of the
// entries is QXAlertStage's.
//
// Owners: every call takes the screen or handler that asks (a QObject; null for an
// anonymous caller). Its entries belong to it: dismiss(), cancel() and
// dismissWithFailedTitle() end only the caller's own loading indicator, a block never
// runs once its owner is gone, and when the owner is destroyed its loading indicators
// end. A loading indicator nobody ends gives way after kLoadingTimeoutMs to the
// network failure alert, so it never stays up for good; while a request its owner holds
// (as an ancestor) is still on its way, it waits for that request's own end instead
// (its answer, failure or deadline) and gives way only if still up a turn after it.
class QXAlertViewManager final : public QObject
{
    Q_OBJECT

public:
    /// How long a loading indicator waits without a request of its owner on its way.
    static constexpr int kLoadingTimeoutMs = Request::kDefaultTimeoutMs;
    /// What a loading indicator that timed out leaves on the screen.
    static const QString kLoadingTimeoutTitle;
    static const QString kLoadingTimeoutMessage;

    /// The one manager, made on first use with an empty stack.
    [[nodiscard]] static QXAlertViewManager* sharedAlertViewManager();
    /// Takes every view down and empties the stack (tests).
    static void resetForTests();

    /// Queues a loading indicator of `owner`; show() displays it.
    void createLoadingViewWithMessage(const QString& message, const QObject* owner = nullptr);
    /// Queues a one-button alert (green, centred).
    void createAlertViewWithTitle(const QString& title, const QString& message,
        const QString& confirmButton, QXAlertDismissBlock blockAfterDismiss = {},
        const QObject* owner = nullptr);
    /// Queues a question: green confirm on the left, gray cancel on the right.
    void createAlertViewWithTitle(const QString& title, const QString& message,
        const QString& confirmButton, const QString& cancelButton,
        QXAlertDismissBlock blockAfterDismiss, const QObject* owner = nullptr);
    /// Queues a question: red delete on the left, gray cancel on the right.
    void createAlertViewWithTitleDeleteButton(const QString& title, const QString& message,
        const QString& deleteButton, const QString& cancelButton,
        QXAlertDismissBlock blockAfterDismiss, const QObject* owner = nullptr);

    /// Displays the top entry (the one on screen vanishes at once). While an entry is
    /// leaving, the top is displayed as soon as it has gone.
    void show();
    /// A one-button alert titled "注意!" with the message and "确定".
    void showAlertView(const QString& message);
    /// A loading indicator of `owner` with the message.
    void showLoadingView(const QString& message, const QObject* owner = nullptr);

    /// Ends the caller's loading indicator: the topmost one `owner` queued (animated when
    /// on screen, at once when covered); its block, if any, hears true. When `owner` has
    /// no loading indicator in the stack, closes a one-button alert of its on top. Never
    /// answers a two-button alert, and never takes a second entry while one is leaving.
    void dismiss(const QObject* owner = nullptr);
    /// As dismiss(), the block hearing false.
    void cancel(const QObject* owner = nullptr);
    /// Tells a failure (or a success note) in a one-button alert with "确定". The
    /// caller's loading indicator on top is replaced by it; otherwise the caller's
    /// topmost loading indicator (if any) ends and the alert is shown on top all the same.
    void dismissWithFailedTitle(
        const QString& title, const QString& message, const QObject* owner = nullptr);
    /// Takes every view down and empties the stack at once: no animation, no block.
    void cleanupAllViews();

    // What is queued and shown (tests, the screen driver).
    [[nodiscard]] int count() const { return int(m_alertViewQueue.size()); }
    [[nodiscard]] std::shared_ptr<const QXAlertViewEntity> entryAt(int index) const;
    [[nodiscard]] std::shared_ptr<const QXAlertViewEntity> topEntry() const;
    /// The entry whose views are on the screen, or null.
    [[nodiscard]] std::shared_ptr<const QXAlertViewEntity> displayedEntry() const
    {
        return m_displayed;
    }
    [[nodiscard]] bool isDismissing() const { return m_isDismissing; }
    /// The overlay showing the displayed entry, or null.
    [[nodiscard]] QXAlertStage* stageView() const;

private:
    QXAlertViewManager();

    void create(QXAlertType type, const QString& title, const QString& message,
        const QString& leftButton, const QString& rightButton,
        QXAlertDismissBlock blockAfterDismiss, const QObject* owner);
    void end(bool dismissed, const QObject* owner);
    [[nodiscard]] int indexOfTopmostLoading(const QObject* owner) const;
    void replaceLoading(const std::shared_ptr<QXAlertViewEntity>& loading, const QString& title,
        const QString& message, const QObject* owner);
    void watchOwner(const QObject* owner);
    void ownerDestroyed(const QObject* owner);
    void loadingTimedOut(const std::weak_ptr<QXAlertViewEntity>& entry);
    void awaitEnd(Request* request, const std::weak_ptr<QXAlertViewEntity>& entry);
    void removeEntry(const std::shared_ptr<QXAlertViewEntity>& entry, bool dismissed);

    void removeViews();
    void display(const std::shared_ptr<QXAlertViewEntity>& entry);
    void dismissDisplayed(bool dismissed);
    void finishDismissal(quint64 generation);
    void checkoutInStackAlertView();
    void onLeftButtonTapped(QXAlertStage* stage);
    void onRightButtonTapped(QXAlertStage* stage);
    void stageDestroyed();

    QList<std::shared_ptr<QXAlertViewEntity>> m_alertViewQueue; // last = top
    std::shared_ptr<QXAlertViewEntity> m_displayed;
    std::shared_ptr<QXAlertViewEntity> m_dismissing;
    bool m_dismissFlag = true;
    bool m_isDismissing = false;
    bool m_showRequested = false;
    quint64 m_generation = 0; // bumped whenever the views are taken down

    QPointer<QXAlertStage> m_stage;
    QList<const QObject*> m_watchedOwners;
    QObject* m_timeouts = nullptr; // parent of the indicators' time-outs and request watches
};
