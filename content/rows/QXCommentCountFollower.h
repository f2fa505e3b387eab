#pragma once

#include <QtGlobal>
#include <functional>

class QObject;
class TableScreen;

// Keeps the comment counts of a list's rows in step with its detail screens: when a
// detail posts an entity's count (QXBroadcasts::kCommentCountChange), each row of
// `screen` showing that entity, itself or as a notice's subject, takes the count and is
// drawn again. So a member coming back from commenting sees the new "N评论".
namespace QXCommentCountFollower {

/// Follows the counts for as long as `screen` lives.
void follow(TableScreen* screen);

/// For a screen that shows one entity's count itself (a detail further down the
/// navigation): `stale` runs, for as long as `screen` lives, when a count for that entity
/// arrives that differs from `shown()` (a negative `shown()`: nothing shown yet).
void watch(QObject* screen, qint64 entityId, int kind, std::function<int()> shown,
    std::function<void()> stale);

} // namespace QXCommentCountFollower
