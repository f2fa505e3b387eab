#pragma once

#include "core/model/QXEntity.h"

class QXMedia;
using QXMediaPtr = std::shared_ptr<QXMedia>;

// Kinds of media.
enum QXMediumType : int {
    QXMediumFeeling = 0,
    QXMediumPhoto = 1,
    QXMediumWallPost = 2,
};

// A photo, feeling or wall post.
class QXMedia final : public QXEntity
{
public:
    QXMedia();
    explicit QXMedia(const QJsonObject& json);

    [[nodiscard]] static QXMediaPtr objectWithDictionary(const QJsonObject& json);

    [[nodiscard]] Kind kind() const override { return Kind::Media; }

    [[nodiscard]] const QDateTime& favoriteTime() const { return m_favoriteTime; }
    void setFavoriteTime(const QDateTime& value) { m_favoriteTime = value; }
    // Non-zero: lists date the medium by favoriteTime instead of createTime.
    [[nodiscard]] int mediumRelation() const { return m_mediumRelation; }
    void setMediumRelation(int value) { m_mediumRelation = value; }
    [[nodiscard]] int mediaType() const { return m_mediaType; }
    void setMediaType(int value) { m_mediaType = value; }
    // For a wall post, the owner of the wall; null otherwise.
    [[nodiscard]] const QXUserPtr& targetUser() const { return m_targetUser; }
    void setTargetUser(const QXUserPtr& value) { m_targetUser = value; }

private:
    QDateTime m_favoriteTime;
    int m_mediumRelation = 0;
    int m_mediaType = 0;
    QXUserPtr m_targetUser;
};
