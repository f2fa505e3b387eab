/*
 * The published-photos tab. It supplies a photo data source and sends deletions as photo removals
 * to the server. The shared base class owns the list, editing and the failure text.
 */
#include "content/album/AlbumCreatedViewController.h"

#include "content/album/AlbumListDataSource.h"

AlbumCreatedViewController::AlbumCreatedViewController(qint64 userId, QWidget* parent)
    : UserMediaCreatedViewController(userId, { 1, kDeleteFailedText }, parent)
{ }

AlbumCreatedViewController::~AlbumCreatedViewController() = default;

UserMediaListDataSource* AlbumCreatedViewController::makeDataSource() const
{
    // Type 0 selects "create" in `AlbumListModel::typeStrings`, that is, the published photos.
    return new AlbumListDataSource(userId(), 0);
}

void AlbumCreatedViewController::removePhoto(qint64 mediaId)
{
    // With no media delegate set, the call does nothing.
    if (mediaDelegate())
        mediaDelegate()->removePhoto(mediaId);
}

void AlbumCreatedViewController::sendRemoval(QXMediaRequestHandler* handler, qint64 mediaId)
{
    // Called by the base class with its handler once a deletion is under way.
    handler->removePhoto(mediaId);
}
