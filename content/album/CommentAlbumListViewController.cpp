/*
 * The commented-photos tab, whose only job is to supply a photo data source for the user.
 */
#include "content/album/CommentAlbumListViewController.h"

#include "content/album/CommentAlbumListDataSource.h"

CommentAlbumListViewController::CommentAlbumListViewController(qint64 userId, QWidget* parent)
    : CommentMediaListViewController(userId, parent)
{ }

CommentAlbumListViewController::~CommentAlbumListViewController() = default;

CommentMediaListDataSource* CommentAlbumListViewController::makeDataSource() const
{
    // Called once, from `createModel`.
    return new CommentAlbumListDataSource(userId());
}
