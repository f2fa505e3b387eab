#pragma once

#include "content/rows/QXCommentTableViewItemDelegate.h"
#include "core/model/QXActivity.h"

// What an event's data source asks of the detail screen that shows it: the comment
// rows' operations, and a word after every rebuild of the rows so the screen can
// update its buttons to the event as it now stands.
class ActivityDetailScreen : public QXCommentTableViewItemDelegate
{
public:
    virtual void didFinishLoadData(const QXActivityPtr& activity) = 0;
};
