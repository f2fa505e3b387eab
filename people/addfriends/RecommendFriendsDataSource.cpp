/*
 * Turns the recommendation model into the hub's two sections: an untitled section of the three
 * ways to find friends, then a titled section with one row per recommended user. The sections are
 * built at construction, before any reply, and again each time the table view reports the model
 * loaded, so the recommended section starts empty and fills after the load. User rows get
 * VVKFriendsListCell and the way rows QXTableSubtitleItemCell.
 */
#include "people/addfriends/RecommendFriendsDataSource.h"

#include "people/addfriends/RecommendFriendsModel.h"
#include "people/addfriends/VVKFriendsListCell.h"
#include "platform/framework/table/TableObjectItem.h"
#include "platform/framework/table/TableSubtitleItem.h"
#include "shell/list/QXTableSubtitleItemCell.h"

RecommendFriendsDataSource::RecommendFriendsDataSource(bool asksBeforeAddressBook, QObject* parent)
    : QXSectionDataSource(parent)
    , m_asksBeforeAddressBook(asksBeforeAddressBook)
{
    // The model must be set before the first rebuild so recommendModel finds it; its list is still
    // empty then.
    setModel(new RecommendFriendsModel());
    rebuildSections();
}

RecommendFriendsDataSource::~RecommendFriendsDataSource() = default;

RecommendFriendsModel* RecommendFriendsDataSource::recommendModel() const
{
    return modelAs<RecommendFriendsModel>();
}

TableCellClass RecommendFriendsDataSource::cellClassForObject(
    const TableView* tableView, const TableItemPtr& object) const
{
    // User items are checked first; an item that is neither a user nor a subtitle item goes to the
    // base class.
    if (TableObjectItem<QXUser>::objectOf(object))
        return TableCellClass::of<VVKFriendsListCell>();
    if (dynamic_cast<const TableSubtitleItem*>(object.get()))
        return TableCellClass::of<QXTableSubtitleItemCell>();
    return QXSectionDataSource::cellClassForObject(tableView, object);
}

void RecommendFriendsDataSource::tableViewDidLoadModel(TableView* tableView)
{
    Q_UNUSED(tableView);
    rebuildSections();
}

void RecommendFriendsDataSource::rebuildSections()
{
    // Each way item carries a title, a subtitle, an icon and the URL opened on touch; the
    // address-book row opens kAskAddressBookUrl when m_asksBeforeAddressBook is set and
    // kAddressBookUrl otherwise.
    TableSection ways { QString(),
        {
            TableSubtitleItem::itemWithText(QStringLiteral("短消息"),
                QStringLiteral("通过iMessage和短消息邀请好友"),
                QStringLiteral("bundle://addfriends_message@2x.png"),
                QStringLiteral("qx://user/me/friends/add/message")),
            TableSubtitleItem::itemWithText(QStringLiteral("通讯录"),
                QStringLiteral("添加通讯录里的好友"),
                QStringLiteral("bundle://addfriends_addressbook@2x.png"),
                m_asksBeforeAddressBook ? kAskAddressBookUrl : kAddressBookUrl),
            TableSubtitleItem::itemWithText(QStringLiteral("MSN"),
                QStringLiteral("添加MSN里的好友"), QStringLiteral("bundle://addfriends_msn.png"),
                QStringLiteral("qx://user/me/friends/add/msn")),
        } };
    // The recommended section is kept even with no users, so its title still shows over zero rows.
    TableSection recommended { kRecommendTitle, {} };
    if (const RecommendFriendsModel* model = recommendModel()) {
        for (const QXUserPtr& user : model->friendsList())
            recommended.items.append(TableObjectItem<QXUser>::itemWithObject(user));
    }
    // Both sections are replaced together, the ways always first.
    setSections({ ways, recommended });
}
