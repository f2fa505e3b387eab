/*
 * Builds the address-book match request and splits its reply into users of the service and other
 * contacts. requestForLoad sends only when setAllowed(true) was called, no match is stored yet,
 * and at least one card has a number or an address. didReceiveResponse fills both lists and sets
 * m_matched, after which loads send nothing and the stored lists stand. removeUser edits the
 * stored users, so rows rebuilt later leave them out.
 */
#include "people/addfriends/AddressBookFriendsModel.h"

#include "core/app/AppAccount.h"
#include "core/model/QXJson.h"
#include "platform/device/Contacts.h"

#include <QJsonObject>
#include <algorithm>

AddressBookFriendsModel::AddressBookFriendsModel(QObject* parent)
    : QXUrlRequestModel(parent)
{ }

AddressBookFriendsModel::~AddressBookFriendsModel() = default;

QString AddressBookFriendsModel::contactName(const ContactCard& card)
{
    // Whitespace-only parts count as empty. Last " Li " and first "Lei" give "Li Lei"; two empty
    // parts give the fallback name.
    const QString last = card.lastName.trimmed();
    const QString first = card.firstName.trimmed();
    if (!last.isEmpty() && !first.isEmpty())
        return last + u' ' + first;
    if (!last.isEmpty())
        return last;
    if (!first.isEmpty())
        return first;
    return QStringLiteral("未命名");
}

QJsonArray AddressBookFriendsModel::contactsJson(const QList<ContactCard>& cards)
{
    QJsonArray contacts;
    for (const ContactCard& card : cards) {
        // A card with neither a phone nor an email is dropped entirely. The phones and emails keys
        // are added only when their lists are non-empty.
        if (card.phones.isEmpty() && card.emails.isEmpty())
            continue;
        QJsonObject contact { { QStringLiteral("name"), contactName(card) } };
        if (!card.phones.isEmpty())
            contact.insert(QStringLiteral("phones"), QJsonArray::fromStringList(card.phones));
        if (!card.emails.isEmpty())
            contact.insert(QStringLiteral("emails"), QJsonArray::fromStringList(card.emails));
        contacts.append(contact);
    }
    return contacts;
}

void AddressBookFriendsModel::removeUser(const QXUser* user)
{
    // Matches by pointer identity, so only the very object held in the list is removed, not
    // another object for the same user.
    m_vvkUserArray.removeIf([user](const QXUserPtr& held) { return held.get() == user; });
}

std::optional<QXBaseRequestHandler::RequestSpec> AddressBookFriendsModel::requestForLoad(int, bool)
{
    // Returning no spec means no request goes out: before consent, and after a match, so a reload
    // keeps the stored lists.
    if (!m_allowed || m_matched)
        return std::nullopt;
    const QJsonArray contacts = contactsJson(Contacts::shared().allPeople());
    // A book with nothing worth sending also sends nothing, and both lists stay empty.
    if (contacts.isEmpty())
        return std::nullopt;
    QXBaseRequestHandler::RequestSpec spec;
    spec.path = QStringLiteral("systems/contacts.cn.json");
    spec.method = HttpMethod::Post;
    spec.query.add(QStringLiteral("session"), AppAccount::account().backendToken())
        .add(QStringLiteral("fields"),
            QStringLiteral("id,url,status,nickname,birthday,constellation,location,gender,"
                           "isPrimaryAuthenticate,isAdvanceAuthenticate"));
    spec.body = QJsonObject { { QStringLiteral("contacts"), contacts } };
    spec.cachePolicy = CachePolicy::kNoCache;
    return spec;
}

bool AddressBookFriendsModel::didReceiveResponse(const QJsonValue& response, bool)
{
    // A reply that is not an object is rejected, and the earlier lists stay as they were.
    if (!response.isObject())
        return false;
    // Clearing first makes a reply replace the lists rather than add to them.
    m_vvkUserArray.clear();
    m_nonvvkUserArray.clear();
    for (const QJsonObject& element : QXJson::listItems(response.toObject(), u"contact")) {
        // An element with a "user" key is a member of the service; if that user object is empty,
        // the element lands in neither list. An element without the key is kept as a third-party
        // contact.
        if (element.contains(u"user")) {
            const QJsonObject user = QXJson::object(element, u"user");
            if (!user.isEmpty())
                m_vvkUserArray.append(QXUser::fromJson(user));
        } else {
            m_nonvvkUserArray.append(QXThirdPartyUser::fromJson(element));
        }
    }
    // stable_sort keeps the reply's order among contacts that compare as equal.
    std::stable_sort(m_nonvvkUserArray.begin(), m_nonvvkUserArray.end(),
        [](const QXThirdPartyUserPtr& a, const QXThirdPartyUserPtr& b) {
            return a->compare(*b) < 0;
        });
    m_matched = true;
    return true;
}
