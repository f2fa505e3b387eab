#pragma once

#include "core/model/QXActivity.h"
#include "core/model/QXEntity.h"

#include <QString>

// The values content rows share: a picture's URL at a quality, and an event's time
// span and place as lists and the feed show them.
namespace QXTemplateValues {

// Placeholder names of the content row files.
inline const QString kSenderId = QStringLiteral("senderId");
inline const QString kSenderNickname = QStringLiteral("senderNickname");
inline const QString kReceiverId = QStringLiteral("receiverId");
inline const QString kReceiverNickname = QStringLiteral("receiverNickname");
inline const QString kOwnerId = QStringLiteral("ownerId");
inline const QString kOwnerNickname = QStringLiteral("ownerNickname");
inline const QString kCreatorId = QStringLiteral("creatorId");
inline const QString kCreatorNickname = QStringLiteral("creatorNickname");
inline const QString kReplyUserId = QStringLiteral("replyUserId");
inline const QString kReplyUserNickname = QStringLiteral("replyUserNickname");
inline const QString kBody = QStringLiteral("body");
inline const QString kCommentBody = QStringLiteral("commentBody");
inline const QString kEntityBody = QStringLiteral("entityBody");
inline const QString kReplyBody = QStringLiteral("replyBody");
inline const QString kImageUrl = QStringLiteral("imageUrl");
inline const QString kTimeSpan = QStringLiteral("timeSpan");
inline const QString kPlace = QStringLiteral("place");

/// Image qualities the rows ask for.
inline constexpr int kPhotoQuality = 4;
inline constexpr int kActivityQuality = 3;

/// The entity's picture at `quality`; empty without one or when pictures are off.
[[nodiscard]] QString imageUrl(const QXEntity& entity, int quality);
/// "已结束" for an ended event, else its start and length ("6月1日 15:00开始 为期2天");
/// empty when a date is missing or `entity` is no event.
[[nodiscard]] QString timeSpan(const QXEntity& entity);
/// The place's name, or empty.
[[nodiscard]] QString place(const QXEntity& entity);

} // namespace QXTemplateValues
