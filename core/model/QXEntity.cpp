/*
 * Builds the fields that every published item shares from one server reply object, either through
 * the constructor or through fromJson, which wraps the result in a shared pointer. All reading
 * goes through readEntityFields, which uses QXJson's tolerant reads, so a missing or ill-typed key
 * leaves that field at its default.
 */
#include "core/model/QXEntity.h"

#include "core/model/QXJson.h"
#include "core/model/QXUtilities.h"

#include <cmath>

QXEntity::QXEntity() = default;

QXEntity::QXEntity(const QJsonObject& json)
{
    readEntityFields(json);
}

QXEntity::~QXEntity() = default;

QXEntityPtr QXEntity::fromJson(const QJsonObject& json)
{
    return std::make_shared<QXEntity>(json);
}

void QXEntity::readEntityFields(const QJsonObject& json)
{
    // An empty object leaves every default, so an empty reply and the default constructor give the
    // same entity.
    if (json.isEmpty())
        return;
    // Ids sent as text, such as "123", are read by QXJson's integer-prefix rule; anything
    // unreadable gives 0.
    m_id = QXJson::integer(json, u"id", 0);
    if (json.value(u"creator").isObject())
        m_creator = QXUser::fromJson(json.value(u"creator").toObject());
    // A placeholder picture is no picture; the newer key wins whatever it holds.
    if (const QString url = QXJson::string(json, u"url"); !url.contains(u"default"))
        m_thumbnail = url;
    if (QXJson::has(json, u"urlV3_1"))
        m_thumbnail = QXJson::string(json, u"urlV3_1");
    m_body = QXUtilities::stringByConvertingEmojiEncoding(QXJson::string(json, u"description"));
    // Any present, non-null value yields a location, so a non-object here gives an empty one at
    // 0,0 rather than null.
    if (QXJson::has(json, u"location"))
        m_location = QXLocation::objectWithDictionary(json.value(u"location"));
    m_comment = QXUtilities::stringByConvertingEmojiEncoding(QXJson::string(json, u"lastComment"));
    m_commentsSize = QXJson::int32(json, u"commentsSize");
    m_favoriteSize = QXJson::int32(json, u"favoriteUsersSize");
    m_source = QXJson::int32(json, u"fromClient");
    m_createTime = QXJson::serverTime(json, u"createTime");
    m_updateTime = QXJson::serverTime(json, u"updateTime");
    // A value beyond float range is noise, not a distance.
    const float distance = float(QXJson::number(json, u"distance", 0.0));
    // Example: 1e40 overflows the float cast to infinity and is stored as 0.
    m_distance = std::isfinite(distance) ? distance : 0.0f;
}
