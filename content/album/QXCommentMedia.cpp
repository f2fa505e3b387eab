/*
 * Builds a comment-and-medium pair from one reply entry of a user's commented list.
 */
#include "content/album/QXCommentMedia.h"

QXCommentMedia::QXCommentMedia() = default;
QXCommentMedia::~QXCommentMedia() = default;

QXCommentMediaPtr QXCommentMedia::objectWithDictionary(const QJsonObject& json)
{
    auto object = std::make_shared<QXCommentMedia>();
    // A missing or non-object part leaves that pointer null rather than rejecting the whole entry.
    if (const QJsonValue comment = json.value(u"comment"); comment.isObject())
        object->m_commentItem = QXComment::objectWithDictionary(comment);
    if (const QJsonValue medium = json.value(u"medium"); medium.isObject())
        object->m_mediaItem = QXMedia::objectWithDictionary(medium.toObject());
    return object;
}
