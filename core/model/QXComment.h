#pragma once

#include "core/model/QXUser.h"

#include <QDateTime>
#include <QHashFunctions>
#include <QJsonValue>
#include <QString>
#include <memory>

class QXComment;
using QXCommentPtr = std::shared_ptr<QXComment>;

// A comment on content or an event, or a reply to another comment. Equal by id.
class QXComment final
{
public:
    QXComment() = default;

    // Never null; anything but an object gives an empty comment (id 0, no body).
    [[nodiscard]] static QXCommentPtr objectWithDictionary(const QJsonValue& json);

    [[nodiscard]] bool operator==(const QXComment& other) const { return m_id == other.m_id; }

    [[nodiscard]] qint64 id() const { return m_id; }
    void setId(qint64 value) { m_id = value; }
    // Null when the reply had none.
    [[nodiscard]] const QXUserPtr& creator() const { return m_creator; }
    void setCreator(const QXUserPtr& value) { m_creator = value; }
    [[nodiscard]] const QString& body() const { return m_body; }
    void setBody(const QString& value) { m_body = value; }
    // For a reply: the text replied to and its author (null when not a reply).
    [[nodiscard]] const QString& replyBody() const { return m_replyBody; }
    void setReplyBody(const QString& value) { m_replyBody = value; }
    [[nodiscard]] const QXUserPtr& replyUser() const { return m_replyUser; }
    void setReplyUser(const QXUserPtr& value) { m_replyUser = value; }
    // Server image path of an attached photo.
    [[nodiscard]] const QString& thumbnailUrl() const { return m_thumbnailUrl; }
    void setThumbnailUrl(const QString& value) { m_thumbnailUrl = value; }
    [[nodiscard]] int source() const { return m_source; }
    void setSource(int value) { m_source = value; }
    [[nodiscard]] const QDateTime& createTime() const { return m_createTime; }
    void setCreateTime(const QDateTime& value) { m_createTime = value; }

private:
    qint64 m_id = 0;
    QXUserPtr m_creator;
    QString m_body;
    QString m_replyBody;
    QXUserPtr m_replyUser;
    QString m_thumbnailUrl;
    int m_source = 0;
    QDateTime m_createTime;
};

[[nodiscard]] inline size_t qHash(const QXComment& comment, size_t seed = 0) noexcept
{
    return ::qHash(comment.id(), seed);
}
