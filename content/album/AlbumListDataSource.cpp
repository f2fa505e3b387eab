/*
 * Builds the published-photos sections. Each medium becomes a row through the shared album
 * template, and the base class gets an album model and the texts below.
 */
#include "content/album/AlbumListDataSource.h"

#include "content/templates/AlbumTemplate.h"

// The model is created here for `userId` and `type`, so `listModel()` can rely on its concrete
// type.
AlbumListDataSource::AlbumListDataSource(qint64 userId, int type, QObject* parent)
    : UserMediaListDataSource(userId, new AlbumListModel(userId, type), listTexts(), parent)
{ }

AlbumListDataSource::~AlbumListDataSource() = default;

UserMediaListDataSource::Texts AlbumListDataSource::listTexts()
{
    return { QStringLiteral("发布照片"), 4, 6 };
}

TableItemPtr AlbumListDataSource::itemForMedium(const QXMediaPtr& medium) const
{
    // A null medium is passed on as is; the template decides the row.
    return AlbumTemplate::sharedTemplate()->itemForObject(medium);
}
