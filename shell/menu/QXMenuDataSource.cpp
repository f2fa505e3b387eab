/*
 * Supplies the side menu's table. createItems builds the profile item from the account and one
 * link item per destination, and the default constructor wraps them in a single section titled
 * kSectionTitle. cellClassForObject picks the cell type from the item type. The role accessors
 * read rows back by index through itemAt and linkAt, which return null instead of failing when a
 * row is missing or has another type.
 */
#include "shell/menu/QXMenuDataSource.h"

#include "core/app/AppAccount.h"
#include "core/app/CoreHooks.h"
#include "core/model/QXUtilities.h"
#include "core/navigation/QXRoutes.h"
#include "shell/menu/QXMenuInfoCell.h"
#include "shell/menu/QXMenuLinkCell.h"

namespace {

constexpr int kAvatarQuality = 2;

// One link row's title, subtitle and route. createItems turns each entry into a QXMenuLinkItem, in
// array order, after the profile item.
struct Destination
{
    const char16_t* text;
    const char16_t* subtitle;
    QLatin1String url;
};

// Rows 1 to 7, in menu order.
constexpr Destination kDestinations[] = {
    { u"新鲜事", u"分享快乐", QXRoutes::kFeeds },
    { u"活动站", u"有什么好玩的", QXRoutes::kActivity },
    { u"vez", u"大杂烩", QXRoutes::kSquare },
    { u"身边咕友", u"周边的咕友", QXRoutes::kNearbySwitch },
    { u"好友圈", u"你的好友", QXRoutes::kMyFriends },
    { u"消息", u"聊天与@me", QXRoutes::kMessageSwitch },
    { u"设置", u"咕咕设置", QXRoutes::kSetting },
};

} // namespace

QList<TableItemPtr> QXMenuDataSource::createItems()
{
    QList<TableItemPtr> items;
    auto info = std::make_shared<QXMenuInfoItem>();
    updateUserInfoItem(*info);
    items.append(info);
    for (const Destination& d : kDestinations) {
        items.append(QXMenuLinkItem::itemWithText(
            QString::fromUtf16(d.text), QString::fromUtf16(d.subtitle), QString(d.url)));
    }
    // Index 6 is the sixth destination because the profile item takes index 0. The cast is
    // unchecked, so this relies on that order.
    auto message = std::static_pointer_cast<QXMenuLinkItem>(items.at(RowMessage));
    message->setBagde(badgeText(CoreHooks::notificationCenter().checkNotificationCount()));
    return items;
}

void QXMenuDataSource::updateUserInfoItem(QXMenuInfoItem& item)
{
    const AppAccount& account = AppAccount::account();
    item.setUrl(QXRoutes::user(account.id()));
    item.setText(account.nickname());
    item.setSubtitle(account.signature());
    item.setImageUrl(QXUtilities::imagePath(account.avatar(), kAvatarQuality));
    // Gender 1 picks the male default avatar; every other value picks the female one.
    item.setDefaultImage(account.gender() == 1 ? QStringLiteral("common-avatar-male.png")
                                               : QStringLiteral("common-avatar-female.png"));
}

QString QXMenuDataSource::badgeText(int count)
{
    // For example, 5 gives "5"; 0 or a negative count gives a null string, which means no badge.
    return count > 0 ? QString::number(count) : QString();
}

QXMenuDataSource::QXMenuDataSource(QObject* parent)
    : QXMenuDataSource(createItems(), QString(kSectionTitle), parent)
{ }

QXMenuDataSource::QXMenuDataSource(
    const QList<TableItemPtr>& items, const QString& title, QObject* parent)
    : QXSectionDataSource({ TableSection { title, items } }, parent)
{ }

QXMenuDataSource::~QXMenuDataSource() = default;

TableCellClass QXMenuDataSource::cellClassForObject(
    const TableView* tableView, const TableItemPtr& object) const
{
    if (dynamic_cast<const QXMenuInfoItem*>(object.get()))
        return TableCellClass::of<QXMenuInfoCell>();
    if (dynamic_cast<const QXMenuLinkItem*>(object.get()))
        return TableCellClass::of<QXMenuLinkCell>();
    return QXSectionDataSource::cellClassForObject(tableView, object);
}

QXMenuInfoItemPtr QXMenuDataSource::userInfoItem() const
{
    return std::dynamic_pointer_cast<QXMenuInfoItem>(itemAt(RowUserInfo));
}

TableItemPtr QXMenuDataSource::itemAt(int row) const
{
    // A source without sections yields null for every row instead of reading an empty list.
    if (sections().isEmpty())
        return nullptr;
    // QList::value returns a null pointer for a row outside the list, such as 8.
    return sections().first().items.value(row);
}

QXMenuLinkItemPtr QXMenuDataSource::linkAt(int row) const
{
    return std::dynamic_pointer_cast<QXMenuLinkItem>(itemAt(row));
}
