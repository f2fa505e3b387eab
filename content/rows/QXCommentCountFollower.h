#pragma once

class TableScreen;

// Keeps the comment counts of a list's rows in step with its detail screens: when a
// detail posts an entity's count (QXBroadcasts::kCommentCountChange), each row of
// `screen` showing that entity, itself or as a notice's subject, takes the count and is
// drawn again. So a member coming back from commenting sees the new "N评论".
namespace QXCommentCountFollower {

/// Follows the counts for as long as `screen` lives.
void follow(TableScreen* screen);

} // namespace QXCommentCountFollower
