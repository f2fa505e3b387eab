#pragma once

#include "core/model/QXComment.h"
#include "core/model/QXMedia.h"

#include <QJsonObject>
#include <memory>

class QXCommentMedia;
using QXCommentMediaPtr = std::shared_ptr<QXCommentMedia>;

// A comment together with the medium it was written on, as a user's commented list
// gives them. Either part may be missing from a reply: it is then null.
class QXCommentMedia final
{
public:
    QXCommentMedia();
    ~QXCommentMedia();

    /// "comment" and "medium" of `json`; never null.
    [[nodiscard]] static QXCommentMediaPtr objectWithDictionary(const QJsonObject& json);

    [[nodiscard]] const QXMediaPtr& mediaItem() const { return m_mediaItem; }
    void setMediaItem(const QXMediaPtr& value) { m_mediaItem = value; }
    [[nodiscard]] const QXCommentPtr& commentItem() const { return m_commentItem; }
    void setCommentItem(const QXCommentPtr& value) { m_commentItem = value; }

private:
    QXMediaPtr m_mediaItem;
    QXCommentPtr m_commentItem;
};
