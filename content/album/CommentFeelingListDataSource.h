/*
 * The commented-feelings variant of the shared comment-media data source.
 */
#pragma once

#include "content/album/CommentMediaListDataSource.h"

// A user's commented feelings.
class CommentFeelingListDataSource final : public CommentMediaListDataSource
{
    Q_OBJECT

public:
    explicit CommentFeelingListDataSource(qint64 userId, QObject* parent = nullptr);
    ~CommentFeelingListDataSource() override;
};
