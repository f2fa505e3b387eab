#pragma once

#include "content/album/QXCommentMedia.h"
#include "content/album/UserPagedListModel.h"

// The comments user `userId` wrote on photos or on feelings, each with its medium,
// newest first, from "users/<id>/comments.cn.json" filtered by the media's kind. See
// UserPagedListModel for paging. The photo and feeling lists differ only in the filter.
class CommentMediaListModel : public UserPagedListModel<QXCommentMediaPtr>
{
public:
    ~CommentMediaListModel() override;

    /// The request of one page of `userId`'s comments on media of `mediaWord` ("photo",
    /// "emotion").
    [[nodiscard]] static QXBaseRequestHandler::RequestSpec commentsPageRequest(
        qint64 userId, const QString& mediaWord, unsigned pageNumber);

    [[nodiscard]] const QString& mediaWord() const { return m_mediaWord; }

protected:
    CommentMediaListModel(qint64 userId, QString mediaWord, QObject* parent);

    [[nodiscard]] QXBaseRequestHandler::RequestSpec pageRequest(unsigned pageNumber) const override;
    [[nodiscard]] QXCommentMediaPtr read(const QJsonObject& entry) const override;
    [[nodiscard]] qint64 idOf(const QXCommentMediaPtr& entry) const override;

private:
    QString m_mediaWord;
};
