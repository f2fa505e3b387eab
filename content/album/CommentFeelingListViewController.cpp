/*
 * The commented-feelings tab, which differs from the photo tab only in the data source it makes.
 */
#include "content/album/CommentFeelingListViewController.h"

#include "content/album/CommentFeelingListDataSource.h"

CommentFeelingListViewController::CommentFeelingListViewController(qint64 userId, QWidget* parent)
    : CommentMediaListViewController(userId, parent)
{ }

CommentFeelingListViewController::~CommentFeelingListViewController() = default;

CommentMediaListDataSource* CommentFeelingListViewController::makeDataSource() const
{
    // Called once, from `createModel`.
    return new CommentFeelingListDataSource(userId());
}
