/*
 * Builds one activity-stream notice from a server JSON item, filling sender, receiver, subject,
 * comment, type, source, time, location, template and wall owner. The subject comes from the first
 * of "medium", "event" and "notice" that holds an object. A "notice" subject becomes a bare
 * QXEntity that carries only its emoji-converted body.
 */
#include "core/model/QXNotify.h"

#include "core/model/QXActivity.h"
#include "core/model/QXJson.h"
#include "core/model/QXMedia.h"
#include "core/model/QXUtilities.h"

namespace {

// Null pointer unless the key holds an object, so a missing or non-object user leaves that field
// null.
QXUserPtr userAt(const QJsonObject& json, QStringView key)
{
    const QJsonValue value = json.value(key);
    return value.isObject() ? QXUser::fromJson(value.toObject()) : QXUserPtr();
}

} // namespace

QXNotify::QXNotify(const QJsonObject& json)
{
    // An empty item leaves every field at its default, so the id stays 0.
    if (json.isEmpty())
        return;
    m_id = QXJson::integer(json, u"id", 0);
    m_sender = userAt(json, u"sender");
    m_receiver = userAt(json, u"receiver");

    // The subject: the first of medium, event and notice that the item carries.
    const bool hasTopComment = QXJson::has(json, u"comment");
    if (json.value(u"medium").isObject()) {
        m_entity = QXMedia::objectWithDictionary(json.value(u"medium").toObject());
    } else if (json.value(u"event").isObject()) {
        m_entity = QXActivity::objectWithDictionary(json.value(u"event").toObject());
    } else if (json.value(u"notice").isObject()) {
        const QJsonObject notice = json.value(u"notice").toObject();
        auto entity = std::make_shared<QXEntity>();
        entity->setBody(
            QXUtilities::stringByConvertingEmojiEncoding(QXJson::string(notice, u"body")));
        m_entity = entity;
        // The nested comment is read only when there is no top-level one; with both present, only
        // the top-level comment below is kept.
        if (!hasTopComment)
            m_comment = QXComment::objectWithDictionary(notice.value(u"comment"));
    }
    if (hasTopComment)
        m_comment = QXComment::objectWithDictionary(json.value(u"comment"));

    m_type = QXJson::int32(json, u"type");
    m_source = QXJson::int32(json, u"fromClient");
    m_time = QXJson::serverTime(json, u"createTime");
    if (QXJson::has(json, u"location"))
        m_location = QXLocation::objectWithDictionary(json.value(u"location"));
    m_template = QXJson::string(json, u"template");
    m_owner = userAt(json, u"owner");
}

// Never null; an empty object still gives a notice, with id 0.
QXNotifyPtr QXNotify::objectWithDictionary(const QJsonObject& json)
{
    return std::make_shared<QXNotify>(json);
}
