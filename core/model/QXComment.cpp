/*
 * Builds a QXComment from one JSON value; anything but an object leaves every field at its
 * default.
 */
#include "core/model/QXComment.h"

#include "core/model/QXJson.h"
#include "core/model/QXUtilities.h"

QXCommentPtr QXComment::objectWithDictionary(const QJsonValue& json)
{
    auto comment = std::make_shared<QXComment>();
    if (!json.isObject())
        return comment;
    const QJsonObject object = json.toObject();
    // A missing id gives 0, the same id every empty comment has, so such comments compare equal.
    comment->m_id = QXJson::integer(object, u"id", 0);
    comment->m_replyBody
        = QXUtilities::stringByConvertingEmojiEncoding(QXJson::string(object, u"replyBody"));
    // The creator and the replied-to user are set only from JSON objects; otherwise they stay
    // null.
    if (object.value(u"creator").isObject())
        comment->m_creator = QXUser::fromJson(object.value(u"creator").toObject());
    if (object.value(u"replyUser").isObject())
        comment->m_replyUser = QXUser::fromJson(object.value(u"replyUser").toObject());
    comment->m_createTime = QXJson::serverTime(object, u"createTime");
    comment->m_source = QXJson::int32(object, u"fromClient");
    // The plain "body" key holds an older form of the text and is not shown.
    comment->m_body
        = QXUtilities::stringByConvertingEmojiEncoding(QXJson::string(object, u"bodyV3_1"));
    // Unlike the two texts, the image path is taken without emoji conversion.
    comment->m_thumbnailUrl = QXJson::string(object, u"url");
    return comment;
}
