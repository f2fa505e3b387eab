/*
 * Runs the address-book screen. It creates the data source with the consent taken from
 * AddressBookConsent, and on first appearance without consent it asks on its own. Row and header
 * actions go to FriendRequestFlow or to the text-message composer. Contacts invited here are kept
 * in m_selectedUserList, and the data source consults isSelectedUser on each rebuild to mark them.
 * Users asked successfully are removed from the model, so rows rebuilt later leave them out.
 */
#include "people/addfriends/AddressBookFriendsViewController.h"

#include "core/app/AppAccount.h"
#include "core/navigation/AppMap.h"
#include "core/navigation/QXRoutes.h"
#include "people/addfriends/AddFriendFlow.h"
#include "people/addfriends/AddFriendsViewController.h"
#include "people/addfriends/AddressBookConsent.h"
#include "people/addfriends/AddressBookFriendsDataSource.h"
#include "people/addfriends/AddressBookFriendsModel.h"
#include "people/addfriends/AddressBookFriendsTableViewDelegate.h"
#include "people/addfriends/FriendRequestFlow.h"
#include "people/addfriends/MessageInvitationViewController.h"
#include "platform/framework/table/TableObjectItem.h"
#include "platform/kit/ActionSheet.h"
#include "platform/kit/ModalPresenter.h"
#include "platform/kit/NavigationStack.h"
#include "shell/alert/QXAlertViewManager.h"

#include <QPointer>

AddressBookFriendsViewController::AddressBookFriendsViewController(QWidget* parent)
    : TableScreen(parent)
    , m_flow(new FriendRequestFlow(this))
{
    setTitle(QStringLiteral("邀请通讯录好友"));
    // Without this, a user added singly would come back on the next rebuildSections, which works
    // from the model's lists rather than from the table rows.
    m_flow->setOnUserAdded([this](const QXUserPtr& user) {
        if (AddressBookFriendsDataSource* source = addressBookDataSource())
            source->addressBookModel()->removeUser(user.get());
    });
}

AddressBookFriendsViewController::~AddressBookFriendsViewController() = default;

void AddressBookFriendsViewController::createModel()
{
    auto* source = new AddressBookFriendsDataSource(
        [this](const QXThirdPartyUser& contact) { return isSelectedUser(contact); });
    // take() consumes the yes, so only the first screen created after the hub's question starts
    // allowed. Otherwise the model stays unallowed and viewDidAppear asks.
    source->addressBookModel()->setAllowed(AddressBookConsent::take());
    setDataSource(source);
}

TableViewDelegate* AddressBookFriendsViewController::createDelegate()
{
    return new AddressBookFriendsTableViewDelegate(this);
}

AddressBookFriendsDataSource* AddressBookFriendsViewController::addressBookDataSource()
{
    // Asking for the model creates the data source on first use.
    (void)model();
    // qobject_cast yields null for a data source of another type, and every caller checks for
    // that.
    return qobject_cast<AddressBookFriendsDataSource*>(dataSource());
}

void AddressBookFriendsViewController::viewDidAppear(bool animated)
{
    TableScreen::viewDidAppear(animated);
    AddressBookFriendsDataSource* source = addressBookDataSource();
    // m_asked keeps the alert from showing again on later appearances, such as when the composer
    // closes.
    if (source && !source->addressBookModel()->isAllowed() && !m_asked)
        askForConsent();
}

void AddressBookFriendsViewController::askForConsent()
{
    m_asked = true;
    QXAlertViewManager* alerts = QXAlertViewManager::sharedAlertViewManager();
    // The answer may come after the screen is gone; the QPointer turns the callback into a no-op
    // then.
    const QPointer<AddressBookFriendsViewController> self(this);
    alerts->createAlertViewWithTitle(
        AddFriendsViewController::kConsentTitle, AddFriendsViewController::kConsentMessage,
        QStringLiteral("确定"), QStringLiteral("取消"),
        [self](bool confirmed) {
            if (!self)
                return;
            if (confirmed) {
                self->allowReading();
            } else if (NavigationStack* stack = self->navigationStack()) {
                // Declining leaves the screen, so the list is not shown without consent.
                stack->pop(true);
            }
        },
        this);
    alerts->show();
}

void AddressBookFriendsViewController::allowReading()
{
    if (AddressBookFriendsDataSource* source = addressBookDataSource()) {
        source->addressBookModel()->setAllowed(true);
        // The model is now allowed, so this reload lets requestForLoad send the book.
        reload();
    }
}

bool AddressBookFriendsViewController::isSelectedUser(const QXThirdPartyUser& contact) const
{
    // Matching uses isSamePerson, so a contact counts as invited by person rather than by object
    // identity.
    for (const QXThirdPartyUserPtr& invited : m_selectedUserList) {
        if (invited->isSamePerson(contact))
            return true;
    }
    return false;
}

void AddressBookFriendsViewController::addUser(const QXUserPtr& user)
{
    m_flow->addUser(user, kAddingMessage);
}

void AddressBookFriendsViewController::addAllUsers()
{
    AddressBookFriendsDataSource* source = addressBookDataSource();
    // With no matched users, the first section is the others or there are no sections, and there
    // is nothing to add.
    if (!source || source->sections().isEmpty()
        || source->sections().first().title != AddressBookFriendsDataSource::kUsersTitle)
        return;
    // Every row, friends and users already asked included: the server passes over
    // those, and the whole section is done with.
    QStringList ids;
    QList<QXUserPtr> users;
    for (const TableItemPtr& item : source->sections().first().items) {
        if (const QXUserPtr user = TableObjectItem<QXUser>::objectOf(item)) {
            ids.append(QString::number(user->id()));
            users.append(user);
        }
    }
    // A section holding no user rows sends no request.
    if (users.isEmpty())
        return;
    // The success callback may run after the data source is gone; the guarded pointer skips the
    // cleanup then.
    const QPointer<AddressBookFriendsDataSource> target(source);
    m_flow->addUsers(ids, kAddingAllMessage, [target, users] {
        if (!target)
            return;
        for (const QXUserPtr& user : users)
            target->addressBookModel()->removeUser(user.get());
        const QList<TableSection>& sections = target->sections();
        // Section 0 is removed only if it is still the users section when the request returns.
        if (!sections.isEmpty()
            && sections.first().title == AddressBookFriendsDataSource::kUsersTitle)
            AddFriendFlow::removeSection(target, 0);
    });
}

void AddressBookFriendsViewController::inviteUser(const QXThirdPartyUserPtr& contact)
{
    // A contact already marked invited by its used flag is not offered again.
    if (!contact || contact->isUsed())
        return;
    const QStringList addresses = contact->addresses();
    if (addresses.isEmpty())
        return;
    // Remembered so didFinishSendMessage knows whom to mark. With several addresses it is set
    // before the sheet choice is made.
    m_selectedContact = contact;
    // One address opens the composer directly. Two or more offer a sheet with one action for each
    // address.
    if (addresses.size() == 1) {
        showInvite(addresses.first());
        return;
    }
    QList<ChoiceOverlay::Action> actions;
    for (const QString& address : addresses)
        actions.append({ address, [this, address] { showInvite(address); } });
    auto* sheet = new ActionSheet(this, kInviteSheetTitle, actions, QStringLiteral("取消"));
    sheet->showInView(this);
}

void AddressBookFriendsViewController::showInvite(const QString& address)
{
    if (!MessageInvitationViewController::canSendText()) {
        QXAlertViewManager::sharedAlertViewManager()->showAlertView(
            MessageInvitationViewController::kCannotSendMessage);
        return;
    }
    auto composer = std::make_unique<MessageInvitationViewController>(
        AppAccount::account().nickname(), QStringList { address });
    composer->setMessageDelegate(this);
    // This screen is the composer's message delegate, so the end of sending comes back through
    // didFinishSendMessage.
    ModalPresenter::presentOver(this, std::move(composer));
}

void AddressBookFriendsViewController::didFinishSendMessage()
{
    // Only a contact chosen through inviteUser is recorded.
    if (!m_selectedContact)
        return;
    // Duplicates are skipped, so each person is held once.
    if (!isSelectedUser(*m_selectedContact))
        m_selectedUserList.append(m_selectedContact);
    // The rows again from what was matched: the book is not sent a second time.
    if (AddressBookFriendsDataSource* source = addressBookDataSource())
        source->rebuildSections();
    if (hasTableView())
        tableView()->reloadData();
}

void AddressBookFriendsViewController::didSelectObject(
    const TableItemPtr& object, const IndexPath& indexPath)
{
    Q_UNUSED(indexPath);
    // Only user rows open a profile; contact rows have no action on selection.
    if (const QXUserPtr user = TableObjectItem<QXUser>::objectOf(object))
        AppMap::map()->openUrl(QXRoutes::user(user->id()));
}
