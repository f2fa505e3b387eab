#pragma once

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
class QXAlertViewManager final : public QObject
{
    Q_OBJECT

public:
    /// The one manager, made on first use with an empty stack.
    [[nodiscard]] static QXAlertViewManager* sharedAlertViewManager();
    /// Takes every view down and empties the stack (tests).
    static void resetForTests();

    /// Queues a loading indicator; show() displays it.
    void createLoadingViewWithMessage(const QString& message);
    /// Queues a one-button alert (green, centred).
    void createAlertViewWithTitle(const QString& title, const QString& message,
        const QString& confirmButton, QXAlertDismissBlock blockAfterDismiss = {});
    /// Queues a question: green confirm on the left, gray cancel on the right.
    void createAlertViewWithTitle(const QString& title, const QString& message,
        const QString& confirmButton, const QString& cancelButton,
        QXAlertDismissBlock blockAfterDismiss);
    /// Queues a question: red delete on the left, gray cancel on the right.
    void createAlertViewWithTitleDeleteButton(const QString& title, const QString& message,
        const QString& deleteButton, const QString& cancelButton,
        QXAlertDismissBlock blockAfterDismiss);

    /// Displays the top entry (the one on screen vanishes at once). While an entry is
    /// leaving, the top is displayed as soon as it has gone.
    void show();
    /// A one-button alert titled "注意!" with the message and "确定".
    void showAlertView(const QString& message);
    /// A loading indicator with the message. It has no time-out of its own: the request
    /// layer's time-out ends every request, and with it the indicator.
    void showLoadingView(const QString& message);

    /// Ends the caller's loading indicator: the topmost one of the stack (animated when
    /// on screen, at once when covered); its block, if any, hears true. With no loading
    /// indicator in the stack, closes a one-button alert on top. Never answers a
    /// two-button alert, and never takes a second entry while one is leaving.
    void dismiss();
    /// As dismiss(), the block hearing false.
    void cancel();
    /// Tells a failure (or a success note) in a one-button alert with "确定". A loading
    /// indicator on top is replaced by it; otherwise the topmost loading indicator (if
    /// any) ends and the alert is shown on top all the same.
    void dismissWithFailedTitle(const QString& title, const QString& message);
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
        QXAlertDismissBlock blockAfterDismiss);
    void end(bool dismissed);
    [[nodiscard]] int indexOfTopmostLoading() const;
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
};
