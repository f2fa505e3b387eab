#pragma once

#include "platform/kit/Broadcast.h"

#include <QtGlobal>

class QXMessageEntity;

/// What a detail screen knows anew of a medium or an event it shows: its comment count.
struct QXCommentCount
{
    qint64 entityId = 0;
    /// QXEntity::Kind of the entity (a medium and an event may share an id).
    int kind = 0;
    int commentsSize = 0;
};

// Every in-app broadcast of the app, with its payload. Senders and observers use these
// handles, never the names. The names are the ones other parts of the app (and its
// older versions' observers) know.
namespace QXBroadcasts {

/// A chat message was received and stored; carries the stored message.
inline constexpr Broadcast<QXMessageEntity> kReceiveChattingMessage {
    "QXReceiveChattingMessageNotification"
};
/// The member's relation to a user changed; carries that user's id (0 after a friend
/// request to several users).
inline constexpr Broadcast<qint64> kFriendsRelationChange { "QXFriendsRelationChangeNotification" };
/// The @me count grew; carries the id of the user behind it.
inline constexpr Broadcast<qint64> kAtMeChange { "QXAtMeChangeNotification" };
/// The member's own profile changed; carries the member's id.
inline constexpr Broadcast<qint64> kProfileUpdate { "QXProfileUpdateNotification" };

/// A detail screen read or changed the comment count of a medium or an event; lists
/// showing that entity take it over.
inline constexpr Broadcast<QXCommentCount> kCommentCountChange {
    "QXCommentCountChangeNotification"
};

} // namespace QXBroadcasts
