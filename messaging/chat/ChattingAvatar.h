#pragma once

#include "core/model/QXUser.h"

#include <QString>

class QXConatinerButton;
class QXMenuImageView;

// What a chat row shows for a user: the avatar (a gender default while the picture
// loads) and the authentication badge. A user missing from the cache shows the female
// default and no badge.
struct ChattingAvatar
{
    QString defaultImage;
    QString url;
    QString badge;

    [[nodiscard]] static ChattingAvatar of(const QXUserPtr& user);
    /// Replaces the avatar frame's content and sets the badge.
    void showIn(QXConatinerButton* avatarFrame, QXMenuImageView* badgeView) const;

    friend bool operator==(const ChattingAvatar&, const ChattingAvatar&) = default;
};
