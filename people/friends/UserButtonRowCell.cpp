/*
 * Builds the shared layout of a user row with one right-hand button: name, tags, gender icon,
 * city, and a 50-point button at x 260. setObject fills these from a user item and keeps the user
 * for the tap. It also names the button for screen readers as the given prefix plus the nickname.
 * Taps reach the subclass's buttonTapped only after a user has been shown.
 */
#include "people/friends/UserButtonRowCell.h"

#include "people/friends/UserRowLabel.h"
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

UserButtonRowCell::UserButtonRowCell(
    CellStyle style, QWidget* parent, int tagsWidth, QString buttonName)
    : QXBaseTableViewCell(style, parent)
    , m_buttonName(std::move(buttonName))
{
    QWidget* content = contentView();
    m_myName = UserRowLabel::makeName(content);
    // The tags sit 16 above the name (y 25 - 16 = 9), 12 high, with the width the subclass passes.
    m_myTags = UserRowLabel::make(
        content, QRect(85, kNameTop - 16, tagsWidth, 12), 10, UserRowLabel::kGrey);
    // Gender and city keep the places they get here; only the name follows the avatar.
    m_myGender = UserRowLabel::makeGender(content);
    m_myCity = UserRowLabel::makeCity(content);

    m_button = new Button(content);
    m_button->setGeometry(kButtonFrame);
    connect(m_button, &Button::touchUpInside, this, [this] {
        // Before any setObject the row holds no user, so a tap does nothing.
        if (m_user)
            buttonTapped();
    });
}

UserButtonRowCell::~UserButtonRowCell() = default;

qreal UserButtonRowCell::rowHeightForObject(const TableView* tableView, const TableItemPtr& object)
{
    if (TableObjectItem<QXUser>::objectOf(object))
        return kRowHeight;
    return QXBaseTableViewCell::rowHeightForObject(tableView, object);
}

void UserButtonRowCell::setObject(const TableItemPtr& object)
{
    const QXUserPtr user = TableObjectItem<QXUser>::objectOf(object);
    // Non-user items return before the base is touched, so the row keeps what it showed.
    if (!user)
        return;
    QXBaseTableViewCell::setObject(object);
    updateCellWithUser(user, kRowHeight);
    m_user = user;
    m_button->setAccessibleName(m_buttonName + user->nickname());

    const QRect avatar = myAvatar()->geometry();
    m_myName->setText(user->nickname());
    // Centres the fixed-height name on the avatar: an avatar at y 10 and 50 high puts the name at
    // 10 + (50 - 15) / 2 = 27.
    m_myName->move(kNameLeft, avatar.y() + (avatar.height() - kNameHeight) / 2);
    m_myTags->setText(CachedFriendsListCell::tagsText(user->tags()));
    // Every gender sets the icon (none for "not given"): a reused row keeps nothing.
    UserRowLabel::showGenderAndCity(m_myGender, m_myCity, *user);
}
