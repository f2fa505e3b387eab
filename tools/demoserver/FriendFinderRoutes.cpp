// Finding friends: recommendations, the address book matched against the users, the
// MSN directory and the e-mail invitations sent through it.
#include "tools/demoserver/DemoAccountNames.h"
#include "tools/demoserver/DemoMsnDirectory.h"
#include "tools/demoserver/DemoRouter.h"
#include "tools/demoserver/DemoRoutes.h"
#include "tools/demoserver/DemoStore.h"
#include "tools/demoserver/DemoText.h"
#include "tools/demoserver/DemoUsers.h"
#include "tools/demoserver/PasswordHasher.h"

#include <QHash>
#include <QJsonArray>

namespace {

// Serves five friend-finding routes, and each of them first requires a signed-in member.
// Recommendations and the address-book match read the users table directly. The address-book match
// builds email and phone lookups of all other unbanned users once, then checks each sent contact
// against them. The directory route checks a username and a Base64 password against msn_accounts
// with PasswordHasher, then lists that account's contacts joined to users by email. Invitations
// are written to email_invitations and read back in order of creation, and the limits below bound
// how much one request may carry.
constexpr int kRecommendCount = 10;
// What one request may carry: a large phone book, not a harvest.
constexpr int kMaxContacts = 5000;
// Caps the length of one contact's phones or emails array, which texts() checks before it looks at
// any element.
constexpr int kMaxValuesPerContact = 20;
// One limit, in UTF-16 units, for contact names and values, directory usernames, email addresses
// and sender or invitee names; keptName cuts a long name to it instead of refusing it.
constexpr int kMaxTextLength = 100;
// Bounds the thirdpartusers array of one invitation request; an empty array is refused as well.
constexpr int kMaxInvitations = 500;

// A list of short texts from the body; anything else fails the request.
QStringList texts(const QJsonValue& value)
{
    // An absent key means the contact sent no values of that kind, which is not an error; a JSON
    // null or any other non-array value fails with 400.
    if (value.isUndefined())
        return {};
    if (!value.isArray() || value.toArray().size() > kMaxValuesPerContact)
        demoFail(400);
    QStringList out;
    for (const QJsonValue& item : value.toArray()) {
        // Every element must be a string within kMaxTextLength, and a single bad entry fails the
        // whole request rather than being skipped.
        if (!item.isString() || item.toString().size() > kMaxTextLength)
            demoFail(400);
        out.append(item.toString());
    }
    return out;
}

bool isEmail(const QString& text)
{
    // Only the shape is checked: the first '@' must be neither first nor last, so "a@b" passes
    // while "@b" and "a@" fail; the text must also be short enough and accepted by
    // DemoText::showsEveryCharacter.
    const qsizetype at = text.indexOf(u'@');
    return at > 0 && at < text.size() - 1 && text.size() <= kMaxTextLength
        && DemoText::showsEveryCharacter(text);
}

// A name as kept: text only, cut short without halving a character.
QString keptName(const QString& name)
{
    // The one-line check runs on the whole name before it is cut; a name that fails it answers
    // 400.
    if (!DemoText::isText(name, DemoText::Lines::One))
        demoFail(400);
    QString kept = name.left(kMaxTextLength);
    // If the cut falls inside a surrogate pair, the 100th unit is a lone high surrogate and is
    // dropped, leaving 99 units, so the stored name stays valid UTF-16.
    if (kept.size() == kMaxTextLength && kept.back().isHighSurrogate())
        kept.chop(1);
    return kept;
}

DemoReply recommendUsers(DemoCall& call)
{
    const qint64 me = call.requireMember();
    // DemoUsers::pick keeps only these requested fields of each brief user.
    const QStringList fields = call.fields();
    // Strangers only: nobody the member is linked to either way, most liked first.
    QSqlQuery rows = call.store().run(
        QStringLiteral("SELECT %1 FROM users WHERE id != ? AND banned = 0"
                       " AND id NOT IN (SELECT to_id FROM relations WHERE from_id = ?)"
                       " AND id NOT IN (SELECT from_id FROM relations WHERE to_id = ?)"
                       " ORDER BY score DESC, id LIMIT ?")
            .arg(DemoUsers::columns()),
        { me, me, me, kRecommendCount });
    QJsonArray items;
    while (rows.next())
        items.append(DemoUsers::pick(call.users().briefFromRow(rows), fields));
    // The reported count is the number of users returned, at most kRecommendCount, not the number
    // of strangers who exist.
    return DemoReply::list(QStringLiteral("user"), items.size(), items);
}

// Each contact comes back either as the user it belongs to ({"user": ...}) or as it
// was sent. Nothing of the book is kept.
DemoReply matchContacts(DemoCall& call)
{
    const qint64 me = call.requireMember();
    const QJsonValue contacts = call.bodyObject().value(u"contacts");
    // A missing or non-array contacts value, or one with more than kMaxContacts entries, is
    // refused before any user is read.
    if (!contacts.isArray() || contacts.toArray().size() > kMaxContacts)
        demoFail(400);
    // Built once per request so that each contact costs hash lookups instead of queries; if two
    // users share an address or a phone key, the row read last wins.
    QHash<QString, qint64> byEmail;
    QHash<QString, qint64> byPhone;
    QSqlQuery users = call.store().run(
        QStringLiteral("SELECT id, email, phone FROM users WHERE banned = 0 AND id != ?"), { me });
    while (users.next()) {
        const qint64 id = users.value(0).toLongLong();
        // Stored addresses are lower-cased here and sent ones are trimmed and lower-cased below,
        // so the match ignores case; empty addresses are not indexed.
        if (const QString email = users.value(1).toString().toLower(); !email.isEmpty())
            byEmail.insert(email, id);
        // phoneKey normalises stored and sent numbers the same way, and a number whose key comes
        // out empty is left out.
        if (const QString phone = DemoAccountNames::phoneKey(users.value(2).toString());
            !phone.isEmpty())
            byPhone.insert(phone, id);
    }
    const QStringList fields = call.fields();
    QJsonArray items;
    for (const QJsonValue& value : contacts.toArray()) {
        if (!value.isObject())
            demoFail(400);
        const QJsonObject contact = value.toObject();
        const QJsonValue name = contact.value(u"name");
        if (!name.isString() || name.toString().size() > kMaxTextLength)
            demoFail(400);
        const QStringList phones = texts(contact.value(u"phones"));
        const QStringList emails = texts(contact.value(u"emails"));
        // 0 means not found; once an email matches, the ternary skips the remaining emails and all
        // phones, so emails take precedence and the first matching value wins.
        qint64 found = 0;
        for (const QString& email : emails)
            found = found ? found : byEmail.value(email.trimmed().toLower());
        for (const QString& phone : phones)
            found = found ? found : byPhone.value(DemoAccountNames::phoneKey(phone));
        // A matched contact is answered with the user alone, and the name and values that were
        // sent are dropped.
        if (found) {
            items.append(QJsonObject {
                { QStringLiteral("user"), DemoUsers::pick(call.users().brief(found), fields) } });
            continue;
        }
        // An unmatched contact is echoed with its name and only those lists it actually had, so an
        // absent list stays absent.
        QJsonObject other { { QStringLiteral("name"), name } };
        if (!phones.isEmpty())
            other.insert(QStringLiteral("phones"), QJsonArray::fromStringList(phones));
        if (!emails.isEmpty())
            other.insert(QStringLiteral("emails"), QJsonArray::fromStringList(emails));
        items.append(other);
    }
    return DemoReply::list(QStringLiteral("contact"), items.size(), items);
}

// Signs in to the MSN directory with the credentials of "pageFilter"
// ("username==NAME;password==BASE64") and answers the account itself, then each
// contact: the user it belongs to, or its name and address. The name may hold ";":
// the password is what follows the last ";password==" (Base64 has no ";").
DemoReply msnContacts(DemoCall& call)
{
    const qint64 me = call.requireMember();
    if (call.queryText(QStringLiteral("thirdpart")) != QLatin1String("msn"))
        demoFail(400);
    const QString filter = call.queryText(QStringLiteral("pageFilter"));
    const QString nameKey = QStringLiteral("username==");
    const QString passwordKey = QStringLiteral(";password==");
    // lastIndexOf lets the name itself contain the key; for "username==a;b;password==QUJD" the
    // split falls at the last key, giving username "a;b" and encoded text "QUJD".
    const qsizetype split = filter.lastIndexOf(passwordKey);
    // When the filter has no password key, split is -1, and the request is refused.
    if (!filter.startsWith(nameKey) || split < nameKey.size())
        demoFail(400);
    const QString username = filter.mid(nameKey.size(), split - nameKey.size()).trimmed();
    const QByteArray encoded = filter.mid(split + passwordKey.size()).toLatin1();
    // With AbortOnBase64DecodingErrors, any invalid character gives a result that converts to
    // false, which answers 400.
    const auto decoded
        = QByteArray::fromBase64Encoding(encoded, QByteArray::AbortOnBase64DecodingErrors);
    if (username.isEmpty() || username.size() > kMaxTextLength || !decoded)
        demoFail(400);
    QSqlQuery account = call.store().run(
        QStringLiteral("SELECT pw_hash, pw_salt, pw_iterations, email, name FROM msn_accounts"
                       " WHERE username = ? COLLATE NOCASE"),
        { username });
    // An unknown username gives an empty Hash, and the short circuit skips verify; both an unknown
    // name and a wrong password answer the same 401 with kBadCredentials.
    const bool known = account.next();
    const PasswordHasher::Hash stored { known ? account.value(0).toByteArray() : QByteArray(),
        known ? account.value(1).toByteArray() : QByteArray(),
        known ? account.value(2).toInt() : 0 };
    if (!known || !PasswordHasher::verify(QString::fromUtf8(*decoded), stored))
        demoFail(401, DemoCode::kBadCredentials);
    // The account itself is the first entry of the list, as a name and an email, before any of its
    // contacts.
    QJsonArray items { QJsonObject { { QStringLiteral("name"), account.value(4).toString() },
        { QStringLiteral("email"), account.value(3).toString() } } };
    // The owner's email is copied before finish() releases the account query, and the contacts are
    // selected by it.
    const QString owner = account.value(3).toString();
    account.finish();
    // The LEFT JOIN keeps contacts that match no user; a contact whose address belongs to the
    // caller is not joined because of users.id != ?, and so it comes back as a plain name and
    // address.
    QSqlQuery contacts = call.store().run(
        QStringLiteral("SELECT msn_contacts.name, msn_contacts.email, users.id FROM msn_contacts"
                       " LEFT JOIN users ON users.email = msn_contacts.email COLLATE NOCASE"
                       " AND users.id != ? WHERE owner = ? ORDER BY msn_contacts.rowid"),
        { me, owner });
    const QStringList fields = call.fields();
    while (contacts.next()) {
        if (!contacts.value(2).isNull()) {
            items.append(
                DemoUsers::pick(call.users().brief(contacts.value(2).toLongLong()), fields));
            continue;
        }
        items.append(QJsonObject { { QStringLiteral("name"), contacts.value(0).toString() },
            { QStringLiteral("email"), contacts.value(1).toString() } });
    }
    // The count includes the account entry, so it is one more than the number of contacts.
    return DemoReply::list(QStringLiteral("user"), items.size(), items);
}

// The server "sends" one e-mail per address: an address already invited by the member
// is not written to again.
DemoReply inviteByEmail(DemoCall& call)
{
    const qint64 me = call.requireMember();
    const QJsonObject body = call.bodyObject();
    const QJsonValue invited = body.value(u"thirdpartusers");
    if (!invited.isArray() || invited.toArray().isEmpty()
        || invited.toArray().size() > kMaxInvitations)
        demoFail(400);
    // The sender's address and name are taken from the body, not from the member's account;
    // keptName refuses a multi-line name and cuts a long one.
    const QString senderEmail = body.value(u"senderemail").toString();
    const QString senderName = keptName(body.value(u"sendername").toString());
    if (!isEmail(senderEmail))
        demoFail(400);
    for (const QJsonValue& value : invited.toArray()) {
        // A non-object entry gives an empty object, and its empty email then fails isEmail with
        // 400.
        const QJsonObject contact = value.toObject();
        const QString email = contact.value(u"email").toString().trimmed();
        if (!isEmail(email))
            demoFail(400);
        // Addresses are stored lower-cased; INSERT OR IGNORE skips, without error, a row that the
        // table's constraints refuse, so a repeated address keeps the first invitation's name and
        // sender details.
        call.store().run(
            QStringLiteral("INSERT OR IGNORE INTO email_invitations (sender_id, email, name,"
                           " sender_email, sender_name, created) VALUES (?, ?, ?, ?, ?, ?)"),
            { me, email.toLower(), keptName(contact.value(u"name").toString()), senderEmail,
                senderName, DemoStore::nowMs() });
    }
    return DemoReply::empty();
}

DemoReply sentInvitations(DemoCall& call)
{
    const qint64 me = call.requireMember();
    // Ordering by creation time and then by email keeps invitations made in the same millisecond
    // in a stable order.
    QSqlQuery rows
        = call.store().run(QStringLiteral("SELECT email, name, sender_email FROM email_invitations"
                                          " WHERE sender_id = ? ORDER BY created, email"),
            { me });
    QJsonArray items;
    while (rows.next()) {
        items.append(QJsonObject { { QStringLiteral("email"), rows.value(0).toString() },
            { QStringLiteral("name"), rows.value(1).toString() },
            { QStringLiteral("senderemail"), rows.value(2).toString() } });
    }
    return DemoReply::list(QStringLiteral("invitation"), items.size(), items);
}

} // namespace

// The POST and GET on the same email path are told apart only by their method.
void installFriendFinderRoutes(DemoRouter& router)
{
    router.add("GET", QStringLiteral("systems/recommendUsers.cn.json"), recommendUsers);
    router.add("POST", QStringLiteral("systems/contacts.cn.json"), matchContacts);
    router.add("GET", QStringLiteral("systems/thirdpartUsers.cn.json"), msnContacts);
    router.add("POST", QStringLiteral("systems/thirdpartUsers/email.cn.json"), inviteByEmail);
    router.add("GET", QStringLiteral("systems/thirdpartUsers/email.cn.json"), sentInvitations);
}
