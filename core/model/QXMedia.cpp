/*
 * Adds media fields to the shared entity fields: the base constructor reads the common keys first,
 * then this constructor adds the relation, favourite time, type and wall owner.
 */
#include "core/model/QXMedia.h"

#include "core/model/QXJson.h"

QXMedia::QXMedia() = default;

QXMedia::QXMedia(const QJsonObject& json)
    : QXEntity(json)
{
    if (json.isEmpty())
        return;
    m_mediumRelation = QXJson::int32(json, u"userMediumRelation");
    m_favoriteTime = QXJson::serverTime(json, u"favoriteTime");
    m_mediaType = QXJson::int32(json, u"mediumType");
    // Only an object owner becomes the target user; otherwise it stays null.
    if (json.value(u"owner").isObject())
        m_targetUser = QXUser::fromJson(json.value(u"owner").toObject());
}

QXMediaPtr QXMedia::objectWithDictionary(const QJsonObject& json)
{
    return std::make_shared<QXMedia>(json);
}
