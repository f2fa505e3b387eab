/*
 * Decides what a chat row shows for a user and puts it into the row's views. of() picks the
 * default image by gender, then adds the URL and badge only when there is a user. showIn() swaps
 * the avatar frame's content for a fresh icon view and sets the badge image.
 */
#include "messaging/chat/ChattingAvatar.h"

#include "core/model/QXUtilities.h"
#include "shell/menu/QXMenuIconView.h"
#include "shell/menu/QXMenuImageView.h"
#include "shell/style/QXConatinerButton.h"

namespace {
// Quality passed to QXUtilities::imagePath for every avatar URL.
constexpr QXImageQuality kAvatarQuality = 3;
} // namespace

ChattingAvatar ChattingAvatar::of(const QXUserPtr& user)
{
    ChattingAvatar avatar;
    // Gender 1 gives the male default; any other value, or no user, gives the female one.
    avatar.defaultImage = user && user->gender() == 1 ? QStringLiteral("common-avatar-male.png")
                                                      : QStringLiteral("common-avatar-female.png");
    if (!user)
        return avatar;
    avatar.url = QXUtilities::imagePath(user->avatar(), kAvatarQuality);
    // Advanced authentication wins when both checks are true; neither leaves the badge empty.
    if (user->isAdvanceAuthenticate())
        avatar.badge = QStringLiteral("profile_badge_golden.png");
    else if (user->isPrimaryAuthenticate())
        avatar.badge = QStringLiteral("profile_badge_silver.png");
    return avatar;
}

void ChattingAvatar::showIn(QXConatinerButton* avatarFrame, QXMenuImageView* badgeView) const
{
    QWidget* content = avatarFrame->contentView();
    // Only direct children of the content view are deleted, so repeated calls leave one icon view,
    // not a stack.
    const auto old = content->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget* child : old)
        delete child;
    auto* image = new QXMenuIconView(content);
    image->setGeometry(0, 0, 35, 35);
    image->setAttribute(Qt::WA_TransparentForMouseEvents);
    image->setDefaultImage(defaultImage);
    image->setUrl(url);
    image->show();
    badgeView->setImage(badge);
}
