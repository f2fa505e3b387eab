/*
 * Builds the commented-photos data source: a photo comment model, the shared photo row template
 * and the two empty-list types.
 */
#include "content/album/CommentAlbumListDataSource.h"

#include "content/album/CommentAlbumListModel.h"
#include "content/album/CommentAlbumTemplate.h"

namespace {

// "这里会显示你曾经评论过的照片" / "悲剧了...这个人没有评论过的照片".
constexpr int kEmptyOwn = 5;
constexpr int kEmptyOther = 7;

} // namespace

// The model is created per instance; the template is a shared singleton.
CommentAlbumListDataSource::CommentAlbumListDataSource(qint64 userId, QObject* parent)
    : CommentMediaListDataSource(userId, new CommentAlbumListModel(userId),
        CommentAlbumTemplate::sharedTemplate(), kEmptyOwn, kEmptyOther, parent)
{ }

CommentAlbumListDataSource::~CommentAlbumListDataSource() = default;
