/*
 * The commented-feelings variant, which overrides only how its data source is made.
 */
#pragma once

#include "content/album/CommentMediaListViewController.h"

// The feelings a user commented on.
class CommentFeelingListViewController final : public CommentMediaListViewController
{
    Q_OBJECT

public:
    explicit CommentFeelingListViewController(qint64 userId, QWidget* parent = nullptr);
    ~CommentFeelingListViewController() override;

protected:
    [[nodiscard]] CommentMediaListDataSource* makeDataSource() const override;
};
