/*
 * The commented-photos variant, which overrides only how its data source is made.
 */
#pragma once

#include "content/album/CommentMediaListViewController.h"

// The photos a user commented on.
class CommentAlbumListViewController final : public CommentMediaListViewController
{
    Q_OBJECT

public:
    explicit CommentAlbumListViewController(qint64 userId, QWidget* parent = nullptr);
    ~CommentAlbumListViewController() override;

protected:
    [[nodiscard]] CommentMediaListDataSource* makeDataSource() const override;
};
