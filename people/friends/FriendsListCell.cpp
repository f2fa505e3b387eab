/*
 * Builds and fills one user row of a user list. The constructor lays out the name, tags, gender,
 * city and last-seen labels on the base cell's content view. A QXRowDeleteControl handles the
 * delete button and swipes. setObject places the name and last-seen text against the avatar's
 * geometry as the base lays it out, so it must run after the base's updateCellWithUser.
 */
#include "people/friends/FriendsListCell.h"

#include "core/model/QXUtilities.h"
#include "people/friends/UserRowLabel.h"
#include "platform/framework/table/TableObjectItem.h"
#include "platform/kit/Button.h"
#include "platform/kit/Fonts.h"
#include "platform/kit/Label.h"
#include "shell/friends/CachedFriendsListCell.h"
#include "shell/list/QXRowDeleteControl.h"
#include "shell/menu/QXMenuImageView.h"

namespace {

using UserRowLabel::kNameHeight;
using UserRowLabel::kNameLeft;
using UserRowLabel::kNameTop;
using UserRowLabel::kNameWidth;
// The right edge that the tags label reaches (85 + 225) and that the last-seen label is aligned
// to.
constexpr int kRightEdge = 310;

} // namespace

FriendsListCell::FriendsListCell(CellStyle style, QWidget* parent)
    : QXBaseTableViewCell(style, parent)
{
    QWidget* content = contentView();
    m_myName = UserRowLabel::makeName(content);
    m_myTags
        = UserRowLabel::make(content, QRect(85, kNameTop - 16, 225, 12), 10, UserRowLabel::kGrey);
    m_myGender = UserRowLabel::makeGender(content);
    m_myCity = UserRowLabel::makeCity(content);
    // Starts with zero width at the right edge; setObject sizes it to its text and moves it left.
    m_myLoginTime
        = UserRowLabel::make(content, QRect(kRightEdge, 0, 0, 12), 9, UserRowLabel::kGrey);

    m_delete = new QXRowDeleteControl(this, content);
    // The last-seen text gives way to the button.
    m_delete->setShownChanged([this](bool shown) { m_myLoginTime->setVisible(!shown); });
}

void FriendsListCell::setSwipeToDelete(std::function<void()> onDelete)
{
    m_delete->setSwipeToDelete(std::move(onDelete));
}

FriendsListCell::~FriendsListCell() = default;

qreal FriendsListCell::rowHeightForObject(const TableView* tableView, const TableItemPtr& object)
{
    if (TableObjectItem<QXUser>::objectOf(object))
        return kRowHeight;
    return QXBaseTableViewCell::rowHeightForObject(tableView, object);
}

QColor FriendsListCell::loginTimeColor(int activeStatus)
{
    // Statuses 0, 1 and 2 each have their own colour; any other value, negative ones included,
    // gets the grey.
    switch (activeStatus) {
    case 0:
        return { 126, 169, 123 };
    case 1:
        return { 209, 173, 117 };
    case 2:
        return { 201, 111, 126 };
    default:
        return { 204, 204, 204 };
    }
}

void FriendsListCell::setObject(const TableItemPtr& object)
{
    const QXUserPtr user = TableObjectItem<QXUser>::objectOf(object);
    // A non-user item returns before the base's setObject, so the row keeps what it showed.
    if (!user)
        return;
    QXBaseTableViewCell::setObject(object);
    updateCellWithUser(user, kRowHeight);

    const QRect avatar = myAvatar()->geometry();
    // Centres the name on the avatar. An avatar at y 10 that is 50 high, with a 16-high name,
    // gives a top of 10 + 17 = 27.
    const int nameTop = avatar.y() + (avatar.height() - kNameHeight) / 2;
    m_myName->setText(user->nickname());
    m_myName->setGeometry(kNameLeft, nameTop, kNameWidth, kNameHeight);
    m_myTags->setText(CachedFriendsListCell::tagsText(user->tags()));

    // Any gender but the two clears the icon: a reused row never shows the last one's.
    UserRowLabel::showGenderAndCity(m_myGender, m_myCity, *user);

    const QDateTime& seen = user->loginTime();
    // A user with no valid login time gets empty text but still takes the status colour.
    m_myLoginTime->setText(seen.isValid() ? QXUtilities::formatedStringSinceDate(seen) : QString());
    m_myLoginTime->setTextColor(loginTimeColor(user->activeStatus()));
    m_myLoginTime->sizeToFit();
    const QSize timeSize = m_myLoginTime->size();
    // Right-aligns the text at kRightEdge: at 40 wide it starts at 270, and it is centred on the
    // avatar like the name.
    m_myLoginTime->move(
        kRightEdge - timeSize.width(), avatar.y() + (avatar.height() - timeSize.height()) / 2);
}

void FriendsListCell::prepareForReuse()
{
    QXBaseTableViewCell::prepareForReuse();
    m_delete->reset();
}

void FriendsListCell::setDeleteButtonShown(bool shown, std::function<void()> onDelete)
{
    m_delete->setShown(shown, std::move(onDelete));
}

bool FriendsListCell::isDeleteButtonShown() const
{
    return m_delete->isShown();
}
