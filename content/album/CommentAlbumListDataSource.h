/*
 * The commented-photos variant of the shared comment-media data source.
 */
#pragma once

#include "content/album/CommentMediaListDataSource.h"

// A user's commented photos.
class CommentAlbumListDataSource final : public CommentMediaListDataSource
{
    Q_OBJECT

public:
    explicit CommentAlbumListDataSource(qint64 userId, QObject* parent = nullptr);
    ~CommentAlbumListDataSource() override;
};
