#pragma once

#include "core/model/QXLocation.h"
#include "core/model/QXUser.h"

#include <QDateTime>
#include <QHashFunctions>
#include <QJsonObject>
#include <QString>
#include <memory>

class QXEntity;
using QXEntityPtr = std::shared_ptr<QXEntity>;

// What all published content shares. Created fresh from one reply object and never reset;
// screens change single fields afterwards. Equal and hashed by id across subclasses.
class QXEntity
{
public:
    enum class Kind { Entity, Media, Activity };

    QXEntity();
    explicit QXEntity(const QJsonObject& json);
    virtual ~QXEntity();
    QXEntity(const QXEntity&) = default;
    QXEntity& operator=(const QXEntity&) = default;

    [[nodiscard]] static QXEntityPtr fromJson(const QJsonObject& json);

    // Which class this is, so rows can choose a template without casting around.
    [[nodiscard]] virtual Kind kind() const { return Kind::Entity; }

    [[nodiscard]] bool operator==(const QXEntity& other) const { return m_id == other.m_id; }

    [[nodiscard]] bool hasThumbnailURL() const { return !m_thumbnail.isEmpty(); }

    [[nodiscard]] qint64 id() const { return m_id; }
    void setId(qint64 value) { m_id = value; }
    // Null when the reply had none.
    [[nodiscard]] const QXUserPtr& creator() const { return m_creator; }
    void setCreator(const QXUserPtr& value) { m_creator = value; }
    // Server image path; empty when there is no picture.
    [[nodiscard]] const QString& thumbnail() const { return m_thumbnail; }
    void setThumbnail(const QString& value) { m_thumbnail = value; }
    [[nodiscard]] const QString& body() const { return m_body; }
    void setBody(const QString& value) { m_body = value; }
    // Null when the reply had none.
    [[nodiscard]] const QXLocationPtr& location() const { return m_location; }
    void setLocation(const QXLocationPtr& value) { m_location = value; }
    // Text of the latest comment.
    [[nodiscard]] const QString& comment() const { return m_comment; }
    void setComment(const QString& value) { m_comment = value; }
    [[nodiscard]] int commentsSize() const { return m_commentsSize; }
    void setCommentsSize(int value) { m_commentsSize = value; }
    [[nodiscard]] int favoriteSize() const { return m_favoriteSize; }
    void setFavoriteSize(int value) { m_favoriteSize = value; }
    // Client kind it was published from (QXUtilities::formaterSourceString).
    [[nodiscard]] int source() const { return m_source; }
    void setSource(int value) { m_source = value; }
    [[nodiscard]] const QDateTime& createTime() const { return m_createTime; }
    void setCreateTime(const QDateTime& value) { m_createTime = value; }
    [[nodiscard]] const QDateTime& updateTime() const { return m_updateTime; }
    void setUpdateTime(const QDateTime& value) { m_updateTime = value; }
    // Kilometres as the reply gives it (lists of nearby content); 0 when not given.
    [[nodiscard]] float distance() const { return m_distance; }
    void setDistance(float value) { m_distance = value; }

private:
    void readEntityFields(const QJsonObject& json);

    qint64 m_id = 0;
    QXUserPtr m_creator;
    QString m_thumbnail;
    QString m_body;
    QXLocationPtr m_location;
    QString m_comment;
    int m_commentsSize = 0;
    int m_favoriteSize = 0;
    int m_source = 0;
    QDateTime m_createTime;
    QDateTime m_updateTime;
    float m_distance = 0.0f;
};

[[nodiscard]] inline size_t qHash(const QXEntity& entity, size_t seed = 0) noexcept
{
    return ::qHash(entity.id(), seed);
}
