#pragma once

#include "content/album/CommentMediaListModel.h"

// The comments of a user on photos.
class CommentAlbumListModel final : public CommentMediaListModel
{
public:
    explicit CommentAlbumListModel(qint64 userId, QObject* parent = nullptr)
        : CommentMediaListModel(userId, QStringLiteral("photo"), parent)
    { }
};
