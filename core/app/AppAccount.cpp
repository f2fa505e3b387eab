/*
 * Holds the signed-in member's session in one shared instance. loadAccount and saveAccount move
 * the account type, access id, tokens and met strangers between the user defaults and the secret
 * store. updateWithDictionary takes a sign-in reply and spreads it over the token, profile,
 * third-party, relationship and id-list fields, and the relation and encounter queries answer from
 * those sets. installModelHooks lets the model layer ask those questions through the shared
 * instance, and resetAll and cleanAccount clear everything between members.
 */
#include "core/app/AppAccount.h"

#include "core/model/QXEncoding.h"
#include "core/model/QXJson.h"
#include "core/model/QXModelHooks.h"
#include "platform/kit/Clock.h"
#include "platform/base/SingletonResets.h"
#include "platform/kit/SoftCheck.h"
#include "platform/store/SecretStore.h"
#include "platform/store/UserDefaults.h"

#include <QVariantMap>
#include <algorithm>

namespace {

// Ids are written in decimal, the same form toIdSet and toIdDateMap read back.
QString idText(qint64 id)
{
    return QString::number(id);
}

// Ids are texts in the replies and the defaults; a text that is no id is dropped.
QSet<qint64> toIdSet(const QStringList& texts)
{
    QSet<qint64> ids;
    for (const QString& text : texts) {
        bool ok = false;
        const qint64 id = text.toLongLong(&ok);
        // A text such as "12a" fails the conversion and is left out rather than read as a partial
        // number.
        if (QX_SOFT_CHECK(ok))
            ids.insert(id);
    }
    return ids;
}

QStringList sortedTexts(const QSet<qint64>& ids)
{
    QStringList list;
    list.reserve(ids.size());
    for (const qint64 id : ids)
        list.append(idText(id));
    // Sorting gives the stored list a fixed order whatever the set's iteration order. The order is
    // textual, so "10" comes before "9".
    std::sort(list.begin(), list.end());
    return list;
}

QMap<qint64, QDateTime> toIdDateMap(const QMap<QString, QDateTime>& texts)
{
    QMap<qint64, QDateTime> dates;
    for (auto it = texts.constBegin(); it != texts.constEnd(); ++it) {
        bool ok = false;
        const qint64 id = it.key().toLongLong(&ok);
        // Unlike in toIdSet, a bad key here is dropped without the soft check.
        if (ok)
            dates.insert(id, it.value());
    }
    return dates;
}

QMap<QString, QDateTime> toTextDateMap(const QMap<qint64, QDateTime>& ids)
{
    QMap<QString, QDateTime> dates;
    for (auto it = ids.constBegin(); it != ids.constEnd(); ++it)
        dates.insert(idText(it.key()), it.value());
    return dates;
}

// A set of ids may arrive as one text joined by spaces, a single number or an array.
bool isIdValue(const QJsonValue& value)
{
    return value.isString() || value.isDouble() || value.isArray();
}

// Moves a secret an older version kept in the user defaults into the secret store.
// The old copy goes only once the store's file holds the secret: a store that
// cannot be written must not cost the member the saved password.
QString loadSecret(QLatin1String key)
{
    auto& secrets = SecretStore::standard();
    auto& defaults = UserDefaults::standard();
    // When the defaults hold nothing under the key, the store alone is the source.
    if (!defaults.contains(key))
        return secrets.secret(key);
    const QString legacy = defaults.stringValue(key);
    if (legacy.isEmpty()) {
        defaults.remove(key);
        return secrets.secret(key);
    }
    // When the store already has a secret, that copy wins over the legacy one, and the move counts
    // as done once the store confirms it is saved. Otherwise the legacy text is written into the
    // store.
    const bool moved = secrets.contains(key) ? secrets.isSaved(key, secrets.secret(key))
                                             : secrets.setSecret(key, legacy);
    if (moved) {
        defaults.remove(key);
        return secrets.secret(key);
    }
    qWarning("duv: the secret store cannot be written; a saved sign-in stays where it was");
    // After a failed move the store's copy is still preferred, and the legacy text is used only
    // when the store has none.
    return secrets.contains(key) ? secrets.secret(key) : legacy;
}

} // namespace

AppAccount& AppAccount::account()
{
    return *sharedAccount();
}

std::shared_ptr<AppAccount> AppAccount::sharedAccount()
{
    // resetForTests, which clears this same instance in place rather than replacing it, is
    // registered with SingletonResets here.
    SingletonResets::addOnce<&AppAccount::resetForTests>();
    // The static local is created on the first call and never replaced, so references returned by
    // account() stay valid.
    static const std::shared_ptr<AppAccount> instance(new AppAccount);
    return instance;
}

void AppAccount::resetForTests()
{
    account().resetAll();
}

void AppAccount::installModelHooks()
{
    QXModelHooks::Providers providers;
    // Each provider calls account() when it runs, so it reads the live state rather than a copy
    // taken at install time.
    providers.accountId = [] { return account().memberId(); };
    providers.relation = [](qint64 userId) { return account().relationByUserId(userId); };
    providers.isEncounterUser = [](qint64 userId) { return account().isEncounterId(userId); };
    providers.hasAppliedEvent = [](qint64 eventId) { return account().hasAppliedEvent(eventId); };
    QXModelHooks::install(providers);
}

void AppAccount::resetAll()
{
    QXUser::cleanup();
    ++m_sessionCount;
    m_type = QXAccountTypeAnonymous;
    m_accessId.clear();
    m_accessToken.clear();
    m_accessTokenSecret.clear();
    m_messageToken.clear();
    m_backendToken.clear();
    m_newUser = false;
    m_realname.clear();
    m_phone.clear();
    m_email.clear();
    m_home.clear();
    m_work.clear();
    m_ratingType = 0;
    m_msnAccount.clear();
    m_msnNickname.clear();
    m_encounterTimes = 0;
    m_encounterId.clear();
    m_encounterDate.clear();
    m_thirdparts.clear();
    m_friendsId.clear();
    m_friendsInvitedId.clear();
    m_friendsUnapprovedId.clear();
    m_createMediumId.clear();
    m_favoriteMediumId.clear();
    m_publishEventsId.clear();
    m_applyEventsId.clear();
    m_checkinEventsId.clear();
    m_rateEventsId.clear();
}

void AppAccount::loadAccount()
{
    const auto& defaults = UserDefaults::standard();
    const qint64 type = defaults.integerValue(kTypeKey, QXAccountTypeAnonymous);
    // A stored type outside the list (a damaged or foreign file) is a guest.
    m_type = QX_SOFT_CHECK(type >= QXAccountTypeAnonymous && type <= QXAccountTypeTencent)
        ? static_cast<QXAccountType>(type)
        : QXAccountTypeAnonymous;
    // An absent key gives a null string, which saveAccount writes back as a null value, so a
    // missing id and an empty id stay distinct.
    m_accessId = defaults.contains(kAccessIdKey) ? defaults.stringValue(kAccessIdKey) : QString();
    m_accessToken = loadSecret(kAccessTokenKey);
    m_accessTokenSecret = loadSecret(kAccessTokenSecretKey);
    m_encounterId = toIdSet(UserDefaults::standard().stringList(kEncounterIdKey));
    m_encounterDate = toIdDateMap(UserDefaults::standard().dateMapValue(kEncounterDateKey));
    // Run last so that an own account's chat token is derived from the password just loaded.
    updateMessageTokenFromPassword();
}

void AppAccount::saveAccount()
{
    QVariantMap dates;
    for (auto it = m_encounterDate.constBegin(); it != m_encounterDate.constEnd(); ++it)
        dates.insert(idText(it.key()), it.value());

    auto& secrets = SecretStore::standard();
    // The && stops at the first failure, so the second secret is not written when the first fails,
    // and secretsSaved is then false.
    const bool secretsSaved = secrets.setSecret(kAccessTokenKey, m_accessToken)
        && secrets.setSecret(kAccessTokenSecretKey, m_accessTokenSecret);
    QVariantMap values {
        { kTypeKey, m_type },
        { kAccessIdKey, m_accessId.isNull() ? QVariant() : QVariant(m_accessId) },
        { kEncounterIdKey, sortedTexts(m_encounterId) },
        { kEncounterDateKey, dates },
    };
    // Never in the defaults, whatever an older version wrote there; an older copy
    // goes once the secret store holds the account's own.
    if (secretsSaved) {
        values.insert(kAccessTokenKey, QVariant());
        values.insert(kAccessTokenSecretKey, QVariant());
    }
    UserDefaults::standard().setValues(values);
    // Keeps an own account's chat token in step with the password being saved.
    updateMessageTokenFromPassword();
}

void AppAccount::cleanAccount()
{
    // Nothing of the previous member may leak into the next session.
    resetAll();
    // Saving the cleared state also overwrites the stored type, id, tokens and encounters with
    // empty ones.
    saveAccount();
}

bool AppAccount::isUsableSessionReply(const QJsonObject& reply)
{
    // The key alone decides: when it is present the session object is never looked at, so an empty
    // anonymity token rejects even a reply with a full session.
    if (QXJson::has(reply, u"anonymitySessionToken"))
        return !QXJson::string(reply, u"anonymitySessionToken").isEmpty();
    if (!reply.value(u"session").isObject())
        return false;
    const QJsonObject session = reply.value(u"session").toObject();
    const QJsonObject user = QXJson::object(session, u"user");
    // A member session needs both a non-empty token and a user id of at least 1.
    return !QXJson::string(session, u"sessionToken").isEmpty() && QXJson::integer(user, u"id") >= 1;
}

bool AppAccount::updateWithDictionary(const QJsonObject& reply)
{
    if (!isUsableSessionReply(reply))
        return false;
    if (QXJson::has(reply, u"anonymitySessionToken")) {
        // The guest path only replaces the backend token, and type, profile and id sets stay as
        // they were.
        m_backendToken = QXJson::string(reply, u"anonymitySessionToken");
        return true;
    }
    readSession(reply.value(u"session").toObject());
    // A stranger met before may have become a friend since.
    for (const qint64 friendId : std::as_const(m_friendsId))
        m_encounterId.remove(friendId);
    return true;
}

void AppAccount::updateWithUserDictionary(const QJsonObject& user)
{
    QXUser::updateWithDictionary(user);
}

void AppAccount::readSession(const QJsonObject& session)
{
    QXUser::updateWithDictionary(QXJson::object(session, u"user"));

    m_backendToken = QXJson::string(session, u"sessionToken");
    // A new session has no chat password until it says so; an own account's follows
    // its password when the account is saved.
    m_messageToken = QXJson::string(session, u"oauthMD5Password");
    const struct
    {
        QStringView key;
        QString* field;
    } texts[] = {
        { u"realName", &m_realname },
        { u"phone", &m_phone },
        { u"email", &m_email },
        { u"realHomeAddress", &m_home },
        { u"realWork", &m_work },
    };
    // Each text is overwritten only when its key is present, so a reply without "phone" keeps the
    // phone read before.
    for (const auto& text : texts) {
        if (QXJson::has(session, text.key))
            *text.field = QXJson::string(session, text.key);
    }
    if (QXJson::has(session, u"rating"))
        m_ratingType = QXJson::int32(session, u"rating");

    if (QXJson::has(session, u"connect")) {
        const QJsonObject connect = QXJson::object(session, u"connect");
        const struct
        {
            QXThirdPartType type;
            QStringView account;
            QStringView token;
        } services[] = {
            { QXThirdPartSina, u"sina", u"sinaToken" },
            { QXThirdPartTencent, u"tencent", u"tencentToken" },
        };
        // A service is added or replaced only when its account key is present, and a service
        // missing from the reply keeps any earlier entry.
        for (const auto& service : services) {
            if (!QXJson::has(connect, service.account))
                continue;
            const QJsonObject token = QXJson::object(connect, service.token);
            m_thirdparts.insert(service.type,
                std::make_shared<QXThirdPart>(service.type,
                    QXJson::string(connect, service.account), QXJson::string(token, u"accessToken"),
                    QXJson::string(token, u"accessTokenSecret")));
        }
    }
    if (QXJson::has(session, u"encounter"))
        m_encounterTimes = QXJson::int32(QXJson::object(session, u"encounter"), u"remainTimes");
    if (QXJson::has(session, u"relationship"))
        readRelationship(QXJson::object(session, u"relationship"));
    readIdLists(session);
}

void AppAccount::readRelationship(const QJsonObject& relationship)
{
    const struct
    {
        QStringView key;
        QSet<qint64>* set;
    } sets[] = {
        { u"friends", &m_friendsId },
        { u"invited", &m_friendsInvitedId },
        { u"unapproved", &m_friendsUnapprovedId },
    };
    // Friends come first in the table, so by the time invited and unapproved are read, m_friendsId
    // already holds this reply's friends.
    for (const auto& entry : sets) {
        const QJsonValue ids = QXJson::object(relationship, entry.key).value(u"id");
        // Anything else leaves the set as it was.
        if (!isIdValue(ids))
            continue;
        *entry.set = toIdSet(QXJson::idTexts(ids));
        // Nobody (0, below) and the member himself are no one's friend or request;
        // the user fields were read first, so id() is the member's already.
        entry.set->removeIf([this](qint64 id) { return id <= 0 || id == this->id(); });
        // For example, friends {5} and invited {0, 5, 7} leave invited as {7}: 0 is dropped as
        // nobody, and 5 because it is now a friend.
        if (entry.set != &m_friendsId)
            entry.set->subtract(m_friendsId);
    }
}

void AppAccount::readIdLists(const QJsonObject& session)
{
    const struct
    {
        QStringView group;
        QStringView key;
        QStringList* list;
    } lists[] = {
        { u"userMediumIds", u"created", &m_createMediumId },
        { u"userMediumIds", u"favorited", &m_favoriteMediumId },
        { u"userEventIds", u"created", &m_publishEventsId },
        { u"userEventIds", u"applied", &m_applyEventsId },
        { u"userEventIds", u"checkIn", &m_checkinEventsId },
        { u"userEventIds", u"score", &m_rateEventsId },
    };
    for (const auto& entry : lists) {
        // A missing group leaves both of its lists untouched.
        if (!QXJson::has(session, entry.group))
            continue;
        const QJsonObject group = QXJson::object(session, entry.group);
        // A missing list is an empty one, never a list holding a placeholder text.
        *entry.list = QXJson::idTexts(QXJson::object(group, entry.key).value(u"id"));
    }
}

QXUserRelation AppAccount::relationByUserId(qint64 userId) const
{
    // The checks run in this order, so an id found in both the friend and invited sets counts as a
    // friend.
    if (isMemberId(userId))
        return QXUserRelation::Self;
    if (m_friendsId.contains(userId))
        return QXUserRelation::Friend;
    if (m_friendsInvitedId.contains(userId))
        return QXUserRelation::RequestSent;
    if (m_friendsUnapprovedId.contains(userId))
        return QXUserRelation::RequestReceived;
    return QXUserRelation::Stranger;
}

void AppAccount::addEncounterId(qint64 userId)
{
    // Ids below 1, friends and the member himself are never recorded as encounters.
    if (userId < 1)
        return;
    const QXUserRelation relation = relationByUserId(userId);
    if (relation == QXUserRelation::Friend || relation == QXUserRelation::Self)
        return;
    m_encounterId.insert(userId);
    // Re-adding a stranger already met keeps one id but moves its date to now.
    m_encounterDate.insert(userId, Clock::now());
    // Written straight to the defaults, without waiting for saveAccount.
    writeEncounters();
}

void AppAccount::removeEncounterId(qint64 userId)
{
    m_encounterId.remove(userId);
    m_encounterDate.remove(userId);
    writeEncounters();
}

bool AppAccount::isEncounterId(qint64 userId) const
{
    return m_encounterId.contains(userId);
}

void AppAccount::writeEncounters()
{
    auto& defaults = UserDefaults::standard();
    defaults.setValue(kEncounterIdKey, sortedTexts(m_encounterId));
    defaults.setDateMap(kEncounterDateKey, toTextDateMap(m_encounterDate));
}

bool AppAccount::hasThirdparty(QXThirdPartType type) const
{
    return m_thirdparts.value(type) != nullptr;
}

void AppAccount::cleanThirdparty(QXThirdPartType type)
{
    // Stores null instead of removing the entry, and hasThirdparty treats a null entry and a
    // missing one alike as no service.
    m_thirdparts.insert(type, nullptr);
}

void AppAccount::setThirdpart(QXThirdPartType type, const QXThirdPartPtr& thirdpart)
{
    m_thirdparts.insert(type, thirdpart);
}

bool AppAccount::isTourShown(const QString& name) const
{
    // The key is the member's id text followed by the name, so each member on the device has his
    // own tour flags.
    return UserDefaults::standard().boolValue(idText(id()) + name);
}

void AppAccount::setTourShown(const QString& name)
{
    UserDefaults::standard().setValue(idText(id()) + name, true);
}

bool AppAccount::hasAppliedEvent(qint64 eventId) const
{
    // The applied list holds the reply's id texts, so the event is looked up by its decimal text.
    return m_applyEventsId.contains(idText(eventId));
}

// Other account types keep the chat token the session gave them.
void AppAccount::updateMessageTokenFromPassword()
{
    // The chat server expects the MD5 of an own account's password.
    if (m_type == QXAccountTypeOwn)
        m_messageToken = m_accessToken.isEmpty() ? QString() : QXEncoding::md5String(m_accessToken);
}
