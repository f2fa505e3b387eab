/*
 * Builds the commented-feelings data source: a feeling comment model (filter "emotion"), the
 * shared feeling row template and the two empty-list types.
 */
#include "content/album/CommentFeelingListDataSource.h"

#include "content/album/CommentFeelingListModel.h"
#include "content/album/CommentFeelingTemplate.h"

namespace {

// "这里会显示你曾经评论过的心情" / "悲剧了...这个人没有评论过的心情".
constexpr int kCommentFeelingListEmptyOwn = 9;
constexpr int kCommentFeelingListEmptyOther = 11;

} // namespace

// Only the model, template and empty-list types differ from the photo data source.
CommentFeelingListDataSource::CommentFeelingListDataSource(qint64 userId, QObject* parent)
    : CommentMediaListDataSource(userId, new CommentFeelingListModel(userId),
        CommentFeelingTemplate::sharedTemplate(), kCommentFeelingListEmptyOwn,
        kCommentFeelingListEmptyOther, parent)
{ }

CommentFeelingListDataSource::~CommentFeelingListDataSource() = default;
