#pragma once

#include "content/album/CommentMediaListModel.h"

// The comments of a user on feelings.
class CommentFeelingListModel final : public CommentMediaListModel
{
public:
    explicit CommentFeelingListModel(qint64 userId, QObject* parent = nullptr)
        : CommentMediaListModel(userId, QStringLiteral("emotion"), parent)
    { }
};
