#pragma once

#include "content/rows/QXNotifyTableViewItem.h"
#include "core/model/QXNotify.h"
#include "shell/list/QXRowTemplate.h"

// The rows of the feed, one file per kind of notice (Feed0 ... Feed14). The notice's
// type picks the file; a type without a row, or a notice lacking a person or subject
// its row names, gives no item. Rows open the photo, feeling, event, footprints or
// wall they are about.
//
//   Feed0  photo:                {senderId} {senderNickname} {imageUrl} {body}
//   Feed1  feeling:              {senderId} {senderNickname} {body}
//   Feed2  event with picture:   {senderId} {senderNickname} {body} {imageUrl} {timeSpan} {place}
//   Feed3  event:                {senderId} {senderNickname} {body} {timeSpan} {place}
//   Feed5  footprints:           {senderId} {senderNickname}
//   Feed6  comment on a photo:   {senderId} {senderNickname} {receiverId} {receiverNickname}
//                                {commentBody} {imageUrl}
//   Feed7  comment on a feeling, Feed8 comment on an event:
//                                {senderId} {senderNickname} {receiverId} {receiverNickname}
//                                {commentBody} {entityBody}
//   Feed11 event notice:         {senderId} {senderNickname} {receiverId} {receiverNickname}
//                                {entityBody}
//   Feed12 post on own wall:     {senderId} {senderNickname} {body}
//   Feed13 post on another wall: {senderId} {senderNickname} {ownerId} {ownerNickname} {body}
//
// Feed4, Feed9, Feed10 and Feed14 are kept with the family for kinds of notice the
// server may send in future; nothing picks them today.
class FeedTemplate final : public QXRowTemplate
{
public:
    static inline const QString kBaseName = QStringLiteral("Feed");
    static constexpr int kFileCount = 15;

    /// Notice types that have a row.
    enum NotifyType : int {
        kPhotoNotify = 4,
        kFeelingNotify = 5,
        kActivityNotify = 6,
        kFootprintNotify = 7,
        kPhotoCommentNotify = 8,
        kFeelingCommentNotify = 9,
        kActivityCommentNotify = 10,
        kActivityInviteNotify = 14,
        kWallPostNotify = 24,
    };

    /// Files by index.
    enum File : int {
        kPhoto = 0,
        kFeeling = 1,
        kActivityWithImage = 2,
        kActivity = 3,
        kAvatar = 4,
        kFootprint = 5,
        kPhotoComment = 6,
        kFeelingComment = 7,
        kActivityComment = 8,
        kFriendship = 9,
        kActivityJoin = 10,
        kActivityInvite = 11,
        kOwnWallPost = 12,
        kOtherWallPost = 13,
        kActivityCheckIn = 14,
    };

    /// The one instance, loaded on first use.
    [[nodiscard]] static FeedTemplate* sharedTemplate();

    /// The row of `notify`; null for a type without a row, a notice missing what its
    /// row names, or a file that did not load.
    [[nodiscard]] QXNotifyTableViewItemPtr itemForObject(const QXNotifyPtr& notify) const;

private:
    FeedTemplate();
};
