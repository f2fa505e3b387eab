/*
 * Handles a recommended or found user's add button: a delegated item with a delegate sends the tap
 * to that delegate, and anything else goes to the FriendFinder found from the cell. If neither
 * exists the tap does nothing.
 */
#include "people/addfriends/VVKFriendsListCell.h"

#include "people/addfriends/FriendFinder.h"
#include "people/friends/QXDelegatedUserItem.h"
#include "platform/framework/ImageLoader.h"
#include "platform/kit/Button.h"

VVKFriendsListCell::VVKFriendsListCell(CellStyle style, QWidget* parent)
    : UserButtonRowCell(style, parent, 176, QStringLiteral("添加好友:"))
{
    button()->setImage(
        ImageLoader::shared().pixmap(QStringLiteral("friendAdd.png"), button()->size()));
}

VVKFriendsListCell::~VVKFriendsListCell() = default;

void VVKFriendsListCell::addFriend()
{
    const QXUserPtr shown = user(); // the row may be reused while the request runs
    if (!shown)
        return;
    // A delegated item without a delegate falls through to the finder instead of being dropped.
    if (auto delegated = std::dynamic_pointer_cast<QXDelegatedUserItem>(shown)) {
        if (delegated->delegate()) {
            delegated->addUser();
            return;
        }
    }
    // FriendFinder::of looks from this cell; with no finder found the tap is ignored.
    if (FriendFinder* finder = FriendFinder::of(this))
        finder->addUser(shown);
}
