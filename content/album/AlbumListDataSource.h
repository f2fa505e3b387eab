/*
 * A user-media data source whose model is always an `AlbumListModel`. Its rows come from the album
 * template, and its list texts are shared through `listTexts`.
 */
#pragma once

#include "content/album/AlbumListModel.h"
#include "content/album/UserMediaListDataSource.h"

// The sections of a user's published photos (see UserMediaListDataSource).
class AlbumListDataSource final : public UserMediaListDataSource
{
    Q_OBJECT

public:
    AlbumListDataSource(qint64 userId, int type, QObject* parent = nullptr);
    ~AlbumListDataSource() override;

    [[nodiscard]] static Texts listTexts();

    [[nodiscard]] AlbumListModel* listModel() const
    {
        // The static cast is sound because the constructor passes nothing but a new
        // `AlbumListModel`.
        return static_cast<AlbumListModel*>(mediaModel());
    }
    [[nodiscard]] TableItemPtr itemForMedium(const QXMediaPtr& medium) const override;
};
