/*
 * Extends the friend-list row for nearby users: the base fills the common parts from a wrapped
 * user item. The city label is then reused for the distance. A login-time label is placed flush
 * right at x 310, centred on the avatar and coloured by activity.
 */
#include "people/nearby/NearbyListCell.h"

#include "core/model/QXUtilities.h"
#include "people/nearby/NearByUser.h"
#include "platform/framework/table/TableObjectItem.h"
#include "platform/kit/Fonts.h"
#include "platform/kit/Label.h"
#include "shell/style/QXConatinerButton.h"

namespace {

constexpr int kRightEdge = 310;

} // namespace

NearbyListCell::NearbyListCell(CellStyle style, QWidget* parent)
    : CachedFriendsListCell(style, parent)
{
    m_myLoginTime = new Label(contentView());
    m_myLoginTime->setFont(Fonts::arial(9));
    m_myLoginTime->setShadowColor(Qt::white);
    m_myLoginTime->setShadowOffset(QPointF(1, 1));
    m_myLoginTime->setBackgroundColor(Qt::transparent);
}

NearbyListCell::~NearbyListCell() = default;

qreal NearbyListCell::rowHeightForObject(const TableView* tableView, const TableItemPtr& object)
{
    if (dynamic_cast<const NearByUser*>(object.get()))
        return kRowHeight;
    return CachedFriendsListCell::rowHeightForObject(tableView, object);
}

QColor NearbyListCell::colorForActiveStatus(int status)
{
    switch (status) {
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

void NearbyListCell::setObject(const TableItemPtr& object)
{
    const auto nearby = std::dynamic_pointer_cast<NearByUser>(object);
    // Non-nearby items return before anything is changed.
    if (!nearby)
        return;
    const QXUserPtr& user = nearby->user();
    // The friend row fills avatar, name, tags and gender (cleared for no gender).
    CachedFriendsListCell::setObject(TableObjectItem<QXUser>::itemWithObject(user));
    // The base was given the wrapper item, so the cell's object is set back to the nearby item
    // afterwards; this must come after the base call.
    TableCell::setObject(object);

    Label* distance = distanceLabel();
    distance->setText(QXUtilities::formaterDistanceString(nearby->distance()));
    distance->sizeToFit();

    m_myLoginTime->setText(QXUtilities::formatedStringSinceDate(user->loginTime()));
    m_myLoginTime->setTextColor(colorForActiveStatus(user->activeStatus()));
    m_myLoginTime->sizeToFit();
    const QRect avatar = myAvatar()->geometry();
    const QSize size = m_myLoginTime->size();
    // Right-aligns the label: a text 40 wide goes to x 270, so its right edge stays at 310
    // whatever its length.
    m_myLoginTime->move(
        kRightEdge - size.width(), avatar.y() + (avatar.height() - size.height()) / 2);
}
