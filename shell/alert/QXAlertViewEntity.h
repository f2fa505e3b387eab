#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

/// Kind of an entry of the alert stack (stored as a plain integer).
enum QXAlertType : int {
    QXAlertTypeLoading = 0, ///< a turning image with a line of text
    QXAlertTypeOneButton = 1, ///< one green button, centred
    QXAlertTypeConfirm = 2, ///< green confirm on the left, gray cancel on the right
    QXAlertTypeDelete = 3, ///< red delete on the left, gray cancel on the right
};

/// Runs once after an entry has left the screen: true for the left button (or a
/// dismiss), false for the right button (a cancel).
using QXAlertDismissBlock = std::function<void(bool dismissed)>;

// One entry of the alert stack: what to draw and whom to tell when it goes. An entry
// may belong to an owner (the screen or handler that asked for it): its block runs
// only while the owner lives.
class QXAlertViewEntity final
{
public:
    QXAlertViewEntity() = default;
    QXAlertViewEntity(QXAlertType type, const QString& title, const QString& message,
        const QString& leftButtonText, const QString& rightButtonText,
        QXAlertDismissBlock blockAfterDismiss, const QObject* owner = nullptr);

    [[nodiscard]] QXAlertType alertType() const { return m_alertType; }
    void setAlertType(QXAlertType type) { m_alertType = type; }
    /// Displayed, or to be displayed as soon as it is on top again.
    [[nodiscard]] bool isShowing() const { return m_isShowing; }
    void setIsShowing(bool showing) { m_isShowing = showing; }
    [[nodiscard]] QString title() const { return m_title; }
    void setTitle(const QString& title) { m_title = title; }
    [[nodiscard]] QString message() const { return m_message; }
    void setMessage(const QString& message) { m_message = message; }
    [[nodiscard]] QString leftButtonText() const { return m_leftButtonText; }
    void setLeftButtonText(const QString& text) { m_leftButtonText = text; }
    [[nodiscard]] QString rightButtonText() const { return m_rightButtonText; }
    void setRightButtonText(const QString& text) { m_rightButtonText = text; }
    [[nodiscard]] const QXAlertDismissBlock& blockAfterDismiss() const { return m_block; }
    void setBlockAfterDismiss(QXAlertDismissBlock block) { m_block = std::move(block); }

    [[nodiscard]] bool isLoading() const { return m_alertType == QXAlertTypeLoading; }
    /// Two buttons: a question only the user may answer.
    [[nodiscard]] bool asksUser() const
    {
        return m_alertType == QXAlertTypeConfirm || m_alertType == QXAlertTypeDelete;
    }

    /// The owner given when queued, or null; kept as an address so that it still names
    /// the owner while that one is being destroyed.
    [[nodiscard]] const QObject* owner() const { return m_ownerKey; }
    [[nodiscard]] bool isOwnedBy(const QObject* owner) const { return m_ownerKey == owner; }

    /// Runs the block at most once, and never after the owner is gone.
    void runBlock(bool dismissed);

private:
    QXAlertType m_alertType = QXAlertTypeLoading;
    bool m_isShowing = false;
    QString m_title;
    QString m_message;
    QString m_leftButtonText;
    QString m_rightButtonText;
    QXAlertDismissBlock m_block;
    const QObject* m_ownerKey = nullptr;
    QPointer<const QObject> m_owner;
};
