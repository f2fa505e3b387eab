#include "people/addfriends/VVKFriendsListCell.h"

#include "people/addfriends/FriendFinder.h"
#include "people/friends/QXDelegatedUserItem.h"
#include "people/friends/UserRowLabel.h"
#include "platform/framework/ImageLoader.h"
#include "platform/framework/table/TableObjectItem.h"
#include "platform/kit/Button.h"
#include "platform/kit/Label.h"
#include "shell/friends/CachedFriendsListCell.h"
#include "shell/menu/QXMenuImageView.h"

namespace {

using UserRowLabel::kNameHeight;
using UserRowLabel::kNameLeft;
using UserRowLabel::kNameTop;
const QRect kButtonFrame(260, 10, 50, 50);

} // namespace

VVKFriendsListCell::VVKFriendsListCell(CellStyle style, QWidget* parent)
    : QXBaseTableViewCell(style, parent)
{
    QWidget* content = contentView();
    m_myName = UserRowLabel::makeName(content);
    m_myTags
        = UserRowLabel::make(content, QRect(85, kNameTop - 16, 176, 12), 10, UserRowLabel::kGrey);
    m_myGender = UserRowLabel::makeGender(content);
    m_myCity = UserRowLabel::makeCity(content);

    m_addFriend = new Button(content);
    m_addFriend->setImage(
        ImageLoader::shared().pixmap(QStringLiteral("friendAdd.png"), kButtonFrame.size()));
    m_addFriend->setGeometry(kButtonFrame);
    connect(m_addFriend, &Button::touchUpInside, this, &VVKFriendsListCell::addFriend);
}

VVKFriendsListCell::~VVKFriendsListCell() = default;

qreal VVKFriendsListCell::rowHeightForObject(const TableView* tableView, const TableItemPtr& object)
{
    if (TableObjectItem<QXUser>::objectOf(object))
        return kRowHeight;
    return QXBaseTableViewCell::rowHeightForObject(tableView, object);
}

void VVKFriendsListCell::setObject(const TableItemPtr& object)
{
    const QXUserPtr user = TableObjectItem<QXUser>::objectOf(object);
    if (!user)
        return;
    QXBaseTableViewCell::setObject(object);
    updateCellWithUser(user, kRowHeight);
    m_user = user;
    m_addFriend->setAccessibleName(QStringLiteral("添加好友:") + user->nickname());

    const QRect avatar = myAvatar()->geometry();
    m_myName->setText(user->nickname());
    m_myName->move(kNameLeft, avatar.y() + (avatar.height() - kNameHeight) / 2);
    m_myTags->setText(CachedFriendsListCell::tagsText(user->tags()));
    // Every gender sets the icon (none for "not given"): a reused row keeps nothing.
    UserRowLabel::showGenderAndCity(m_myGender, m_myCity, *user);
}

void VVKFriendsListCell::addFriend()
{
    const QXUserPtr user = m_user; // the row may be reused while the request runs
    if (!user)
        return;
    if (auto delegated = std::dynamic_pointer_cast<QXDelegatedUserItem>(user)) {
        if (delegated->delegate()) {
            delegated->addUser();
            return;
        }
    }
    if (FriendFinder* finder = FriendFinder::of(this))
        finder->addUser(user);
}
