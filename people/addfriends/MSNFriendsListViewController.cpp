/*
 * Drives the MSN contact list screen. The constructor splits the server's answer into a users
 * section and a contacts section, and the data source and delegate draw them. The add and invite
 * actions call FriendRequestFlow or MSNInvitationDelegate and remove rows once those report
 * success. Sections are found again by title, because an empty one is never added and the other's
 * index then shifts. m_inviting lets only one invitation run at a time, and didFinishInviteMSN or
 * didFailInviteMSN clears it.
 */
#include "people/addfriends/MSNFriendsListViewController.h"

#include "people/addfriends/AddFriendFlow.h"
#include "people/addfriends/FriendRequestFlow.h"
#include "people/addfriends/MSNFriendsListDataSource.h"
#include "people/addfriends/MSNFriendsListTabelViewDelegate.h"
#include "platform/framework/table/TableObjectItem.h"
#include "shell/alert/QXAlertViewManager.h"

#include <QPointer>
#include <utility>

MSNFriendsListViewController::MSNFriendsListViewController(
    const QList<QXUserPtr>& vvkUsers, const QList<QXThirdPartyUserPtr>& msnUsers, QWidget* parent)
    : TableScreen(parent)
    , m_invitationDelegate(new MSNInvitationDelegate(this, this))
    , m_flow(new FriendRequestFlow(this))
{
    setTitle(QStringLiteral("邀请MSN好友"));
    TableSection users { kUsersTitle, {} };
    for (const QXUserPtr& user : vvkUsers) {
        // Only strangers are listed; null entries and users already related to the member are
        // dropped.
        if (user && user->userRelation() == QXUserRelation::Stranger)
            users.items.append(TableObjectItem<QXUser>::itemWithObject(user));
    }
    // An empty section is left out, so with no strangers the contacts section becomes index 0.
    if (!users.items.isEmpty())
        m_initialSections.append(users);
    TableSection contacts { kContactsTitle, {} };
    for (const QXThirdPartyUserPtr& contact : msnUsers) {
        // Without an address there is nowhere to send the invitation: its button is off.
        contact->setUsed(contact->emails().isEmpty());
        contacts.items.append(TableObjectItem<QXThirdPartyUser>::itemWithObject(contact));
    }
    if (!contacts.items.isEmpty())
        m_initialSections.append(contacts);
    // The invitation delegate gets the full contact list, including contacts without an address.
    m_invitationDelegate->setMsnUserArray(msnUsers);
}

MSNFriendsListViewController::~MSNFriendsListViewController() = default;

void MSNFriendsListViewController::createModel()
{
    setDataSource(new MSNFriendsListDataSource(m_initialSections));
}

TableViewDelegate* MSNFriendsListViewController::createDelegate()
{
    return new MSNFriendsListTabelViewDelegate(this);
}

// Linear search by title. Returns -1 when the data source is not a SectionDataSource or no section
// has that title, for example after its last row was removed.
int MSNFriendsListViewController::sectionIndex(const QString& title) const
{
    auto* source = qobject_cast<SectionDataSource*>(dataSource());
    if (!source)
        return -1;
    for (int i = 0; i < source->sections().size(); ++i) {
        if (source->sections().at(i).title == title)
            return i;
    }
    return -1;
}

QList<QXThirdPartyUserPtr> MSNFriendsListViewController::listedContacts() const
{
    QList<QXThirdPartyUserPtr> contacts;
    const int index = sectionIndex(kContactsTitle);
    if (index < 0)
        return contacts;
    auto* source = qobject_cast<SectionDataSource*>(dataSource());
    for (const TableItemPtr& item : source->sections().at(index).items) {
        if (const QXThirdPartyUserPtr contact = TableObjectItem<QXThirdPartyUser>::objectOf(item))
            contacts.append(contact);
    }
    return contacts;
}

void MSNFriendsListViewController::addUser(const QXUserPtr& user)
{
    m_flow->addUser(user, kAddingMessage);
}

void MSNFriendsListViewController::addAllUsers()
{
    // Sends the ids of every user still listed as decimal strings in one request, for example id
    // 42 as "42".
    const int index = sectionIndex(kUsersTitle);
    if (index < 0)
        return;
    auto* source = qobject_cast<SectionDataSource*>(dataSource());
    QStringList ids;
    for (const TableItemPtr& item : source->sections().at(index).items) {
        if (const QXUserPtr user = TableObjectItem<QXUser>::objectOf(item))
            ids.append(QString::number(user->id()));
    }
    // The callback may run after the screen is gone, and the guarded pointer skips it then. The
    // section index is looked up again at that time because sections may have moved.
    const QPointer<MSNFriendsListViewController> self(this);
    m_flow->addUsers(ids, kAddingMessage, [self] {
        if (self)
            AddFriendFlow::removeSection(qobject_cast<SectionDataSource*>(self->dataSource()),
                self->sectionIndex(kUsersTitle));
    });
}

void MSNFriendsListViewController::inviteUser(const QXThirdPartyUserPtr& contact)
{
    // Ignored while another invitation runs or when the contact has no address, so no loading view
    // appears for a request that cannot be sent.
    if (!contact || m_inviting || contact->emails().isEmpty())
        return;
    m_inviting = true;
    m_invitingAll = false;
    m_selectedContact = contact;
    QXAlertViewManager::sharedAlertViewManager()->showLoadingView(kInvitingMessage, this);
    m_invitationDelegate->inviteMSNFriend(contact->emails().first(), contact->name());
}

void MSNFriendsListViewController::inviteAllUsers()
{
    const QList<QXThirdPartyUserPtr> contacts = listedContacts();
    if (contacts.isEmpty() || m_inviting)
        return;
    m_inviting = true;
    m_invitingAll = true;
    m_selectedContact = nullptr;
    m_invitedAll.clear();
    // Only contacts with an address are remembered for removal. The delegate skips the others as
    // well, so their rows stay.
    for (const QXThirdPartyUserPtr& contact : contacts) {
        if (!contact->emails().isEmpty())
            m_invitedAll.append(contact);
    }
    QXAlertViewManager::sharedAlertViewManager()->showLoadingView(kInvitingMessage, this);
    m_invitationDelegate->inviteMSNFriends(contacts);
}

void MSNFriendsListViewController::didFinishInviteMSN()
{
    m_inviting = false;
    auto* source = qobject_cast<SectionDataSource*>(dataSource());
    // m_invitingAll picks which rows go: the remembered batch, or the single selected contact.
    if (m_invitingAll) {
        // Only the rows invited go: a contact without an address was not, and keeps
        // its row with the button off. The section goes with its last row.
        for (const QXThirdPartyUserPtr& contact : std::exchange(m_invitedAll, {}))
            AddFriendFlow::removeRowOf(source, contact.get());
    } else {
        AddFriendFlow::removeRowOf(source, m_selectedContact.get());
    }
    // The model changes either way; the table is refreshed only if one has been created.
    if (hasTableView())
        tableView()->reloadData();
    QXAlertViewManager::sharedAlertViewManager()->dismiss(this);
}

void MSNFriendsListViewController::didFailInviteMSN()
{
    // Clears the flag so the member can retry, and leaves the rows and m_invitedAll as they were.
    m_inviting = false;
    QXAlertViewManager::sharedAlertViewManager()->dismissWithFailedTitle(
        kInviteFailedTitle, kInviteFailedMessage, this);
}
