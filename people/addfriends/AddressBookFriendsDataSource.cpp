/*
 * Turns the matched address book into table sections and picks a cell class for each row. Once the
 * table reports the model loaded, rebuildSections reads both lists of AddressBookFriendsModel,
 * wraps each entry in a TableObjectItem and installs the sections. The screen calls it again after
 * an invitation, so the invited marks are refreshed without a new request. The invited check
 * passed in is this data source's only link back to the screen's state.
 */
#include "people/addfriends/AddressBookFriendsDataSource.h"

#include "people/addfriends/AddressBookFriendsModel.h"
#include "people/addfriends/NonVVKFriendListCell.h"
#include "people/addfriends/VVKFriendsListCell.h"
#include "people/friends/FriendsListCell.h"
#include "platform/framework/table/TableObjectItem.h"

AddressBookFriendsDataSource::AddressBookFriendsDataSource(InvitedCheck isInvited, QObject* parent)
    : QXSectionDataSource(parent)
    , m_isInvited(std::move(isInvited))
{
    setModel(new AddressBookFriendsModel());
}

AddressBookFriendsDataSource::~AddressBookFriendsDataSource() = default;

AddressBookFriendsModel* AddressBookFriendsDataSource::addressBookModel() const
{
    return modelAs<AddressBookFriendsModel>();
}

TableCellClass AddressBookFriendsDataSource::cellClassForObject(
    const TableView* tableView, const TableItemPtr& object) const
{
    if (const QXUserPtr user = TableObjectItem<QXUser>::objectOf(object)) {
        // A stranger gets VVKFriendsListCell. Friends and pending requests fall to the plain
        // FriendsListCell.
        return user->userRelation() == QXUserRelation::Stranger
            ? TableCellClass::of<VVKFriendsListCell>()
            : TableCellClass::of<FriendsListCell>();
    }
    // Contacts not on the service use their own cell. Any other item goes to the base class.
    if (TableObjectItem<QXThirdPartyUser>::objectOf(object))
        return TableCellClass::of<NonVVKFriendListCell>();
    return QXSectionDataSource::cellClassForObject(tableView, object);
}

void AddressBookFriendsDataSource::tableViewDidLoadModel(TableView* tableView)
{
    Q_UNUSED(tableView);
    // The sections are built only after the model's load, so both lists are already filled or
    // known to be empty.
    rebuildSections();
}

void AddressBookFriendsDataSource::rebuildSections()
{
    const AddressBookFriendsModel* model = addressBookModel();
    if (!model)
        return;
    QList<TableSection> sections;
    TableSection users { kUsersTitle, {} };
    for (const QXUserPtr& user : model->vvkUserArray())
        users.items.append(TableObjectItem<QXUser>::itemWithObject(user));
    // An empty users section is left out, and the others then become section 0. This is why
    // addAllUsers checks the first section's title before it acts.
    if (!users.items.isEmpty())
        sections.append(users);
    TableSection others { kOthersTitle, {} };
    for (const QXThirdPartyUserPtr& contact : model->nonvvkUserArray()) {
        // The flag is worked out again on every rebuild, and a null check marks nobody as invited.
        // inviteUser skips contacts whose flag is set.
        contact->setUsed(m_isInvited && m_isInvited(*contact));
        others.items.append(TableObjectItem<QXThirdPartyUser>::itemWithObject(contact));
    }
    if (!others.items.isEmpty())
        sections.append(others);
    setSections(sections);
}
