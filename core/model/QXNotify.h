#pragma once

#include "core/model/QXComment.h"
#include "core/model/QXEntity.h"
#include "core/model/QXLocation.h"
#include "core/model/QXUser.h"

#include <QDateTime>
#include <QHashFunctions>
#include <QJsonObject>
#include <QString>
#include <memory>

class QXNotify;
using QXNotifyPtr = std::shared_ptr<QXNotify>;

// One notice of the activity stream: a feed row, an @me row or a system message. Its
// subject is a QXMedia, a QXActivity or, for a plain notice, a bare QXEntity with a body.
// Equal and hashed by id, which the feed relies on to skip a notice it already shows.
class QXNotify final
{
public:
    QXNotify() = default;
    explicit QXNotify(const QJsonObject& json);

    [[nodiscard]] static QXNotifyPtr objectWithDictionary(const QJsonObject& json);

    [[nodiscard]] bool operator==(const QXNotify& other) const { return m_id == other.m_id; }

    [[nodiscard]] qint64 id() const { return m_id; }
    void setId(qint64 value) { m_id = value; }
    // Users are null when the reply had none.
    [[nodiscard]] const QXUserPtr& sender() const { return m_sender; }
    void setSender(const QXUserPtr& value) { m_sender = value; }
    [[nodiscard]] const QXUserPtr& receiver() const { return m_receiver; }
    void setReceiver(const QXUserPtr& value) { m_receiver = value; }
    [[nodiscard]] const QString& templateName() const { return m_template; }
    void setTemplateName(const QString& value) { m_template = value; }
    // Null when the notice has no subject.
    [[nodiscard]] const QXEntityPtr& entity() const { return m_entity; }
    void setEntity(const QXEntityPtr& value) { m_entity = value; }
    // Null when the notice is about no comment.
    [[nodiscard]] const QXCommentPtr& comment() const { return m_comment; }
    void setComment(const QXCommentPtr& value) { m_comment = value; }
    // The kind of notice; row templates choose by it.
    [[nodiscard]] int type() const { return m_type; }
    void setType(int value) { m_type = value; }
    [[nodiscard]] int source() const { return m_source; }
    void setSource(int value) { m_source = value; }
    [[nodiscard]] const QDateTime& time() const { return m_time; }
    void setTime(const QDateTime& value) { m_time = value; }
    [[nodiscard]] const QXLocationPtr& location() const { return m_location; }
    void setLocation(const QXLocationPtr& value) { m_location = value; }
    // For a wall post: the owner of the wall.
    [[nodiscard]] const QXUserPtr& owner() const { return m_owner; }
    void setOwner(const QXUserPtr& value) { m_owner = value; }

private:
    qint64 m_id = 0;
    QXUserPtr m_sender;
    QXUserPtr m_receiver;
    QString m_template;
    QXEntityPtr m_entity;
    QXCommentPtr m_comment;
    int m_type = 0;
    int m_source = 0;
    QDateTime m_time;
    QXLocationPtr m_location;
    QXUserPtr m_owner;
};

[[nodiscard]] inline size_t qHash(const QXNotify& notify, size_t seed = 0) noexcept
{
    return ::qHash(notify.id(), seed);
}
