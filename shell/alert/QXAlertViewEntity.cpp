/*
 * Holds one alert entry's content and its dismiss block. The owner is kept twice: as a raw address
 * for identity, and as a QPointer that becomes null when the owner is destroyed.
 */
#include "shell/alert/QXAlertViewEntity.h"

QXAlertViewEntity::QXAlertViewEntity(QXAlertType type, const QString& title, const QString& message,
    const QString& leftButtonText, const QString& rightButtonText,
    QXAlertDismissBlock blockAfterDismiss, const QObject* owner)
    : m_alertType(type)
    , m_title(title)
    , m_message(message)
    , m_leftButtonText(leftButtonText)
    , m_rightButtonText(rightButtonText)
    , m_block(std::move(blockAfterDismiss))
    , m_ownerKey(owner)
    , m_owner(owner)
{ }

void QXAlertViewEntity::runBlock(bool dismissed)
{
    // Taken out first: the block may queue entries or drop this one.
    QXAlertDismissBlock block = std::move(m_block);
    // The block is cleared explicitly after the move, so a second runBlock() finds it empty.
    m_block = nullptr;
    // With no owner given the block always runs; with an owner, it runs only while the QPointer
    // still holds that owner.
    if (block && (!m_ownerKey || m_owner))
        block(dismissed);
}
