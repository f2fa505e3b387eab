#pragma once

#include <QDateTime>
#include <QString>
#include <QtGlobal>
#include <optional>
#include <utility>

// One stored chat message. userId is always the other member of the
// conversation (the peer), for sent and received messages alike.
// rowId is 0 until the message has been stored.
//
// senderResource is the resource of the address a received message came from: which of
// the peer's devices sent it. Empty for a sent message, a sender without one and a
// message of the old store (which kept no addresses, and whose import must find its own
// rows again); unknown (nullopt) for rows stored before resources were kept.
//
// A sent message is unsettled until the server has confirmed it (or refused it for
// good): until then it goes again with the next session, also after the app ended.
class QXMessageEntity final
{
public:
    QXMessageEntity() = default;

    [[nodiscard]] qint64 rowId() const { return m_rowId; }
    void setRowId(qint64 rowId) { m_rowId = rowId; }

    [[nodiscard]] const QString& messageId() const { return m_messageId; }
    void setMessageId(const QString& messageId) { m_messageId = messageId; }

    [[nodiscard]] qint64 userId() const { return m_userId; }
    void setUserId(qint64 userId) { m_userId = userId; }

    [[nodiscard]] const std::optional<QString>& senderResource() const { return m_senderResource; }
    void setSenderResource(std::optional<QString> resource)
    {
        m_senderResource = std::move(resource);
    }

    [[nodiscard]] const QString& content() const { return m_content; }
    void setContent(const QString& content) { m_content = content; }

    // Always UTC, millisecond precision (what the store keeps).
    [[nodiscard]] const QDateTime& createDate() const { return m_createDate; }
    void setCreateDate(const QDateTime& createDate);
    [[nodiscard]] qint64 createDateMsecs() const
    {
        return m_createDate.isValid() ? m_createDate.toMSecsSinceEpoch() : 0;
    }

    [[nodiscard]] bool isOutbound() const { return m_outbound; }
    void setIsOutbound(bool outbound) { m_outbound = outbound; }

    [[nodiscard]] bool hasBeenRead() const { return m_read; }
    void setHasBeenRead(bool read) { m_read = read; }

    [[nodiscard]] bool hasBeenDelivered() const { return m_delivered; }
    void setHasBeenDelivered(bool delivered) { m_delivered = delivered; }

    [[nodiscard]] bool isUnsettled() const { return m_unsettled; }
    void setUnsettled(bool unsettled) { m_unsettled = unsettled; }

    // Conversation-preview order: unread before read, then newer first.
    // Negative when this comes before other, 0 when equal, positive after.
    [[nodiscard]] int compare(const QXMessageEntity& other) const;

    friend bool operator==(const QXMessageEntity&, const QXMessageEntity&) = default;

private:
    qint64 m_rowId = 0;
    QString m_messageId;
    qint64 m_userId = 0;
    std::optional<QString> m_senderResource { QString() };
    QString m_content;
    QDateTime m_createDate;
    bool m_outbound = false;
    bool m_read = false;
    bool m_delivered = false;
    bool m_unsettled = false;
};
