#pragma once

#include "core/app/QXAccountType.h"
#include "core/model/QXThirdPart.h"
#include "core/model/QXUser.h"

#include <QDateTime>
#include <QJsonObject>
#include <QLatin1String>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>

// The person using the app: a guest (anonymous) or a member, with the member's profile
// (it is a QXUser), credentials, session and chat tokens, the friend and request sets
// from which the relation of any other user follows, the strangers met, and the bound
// micro-blog accounts.
//
// Stored across launches: in the user defaults "type", "accessId", "encounterId" (list
// of id texts) and "encounterDate" (id text -> date); the password or micro-blog access
// token and its secret in the SecretStore under "accessToken" and "accessTokenSecret",
// never in the user defaults. Values an older version left in the user defaults under
// those two keys are moved to the SecretStore when the account loads.
//
// Main thread only.
class AppAccount final : public QXUser
{
public:
    static constexpr QLatin1String kTypeKey { "type" };
    static constexpr QLatin1String kAccessIdKey { "accessId" };
    static constexpr QLatin1String kAccessTokenKey { "accessToken" };
    static constexpr QLatin1String kAccessTokenSecretKey { "accessTokenSecret" };
    static constexpr QLatin1String kEncounterIdKey { "encounterId" };
    static constexpr QLatin1String kEncounterDateKey { "encounterDate" };

    [[nodiscard]] static AppAccount& account();
    // The same object, for lists that hold users as QXUserPtr.
    [[nodiscard]] static std::shared_ptr<AppAccount> sharedAccount();
    // Every field back to a fresh start (the object stays the same).
    static void resetForTests();
    // Lets the entity model ask the account for relations, encounters and event sign-ups.
    static void installModelHooks();

    void loadAccount();
    // Writes what is stored (see above); an own account's chat password follows its
    // password.
    void saveAccount();
    // Sign-out, refused saved sign-in, banned account: every field reset, then saved.
    void cleanAccount();

    // Applies a whole session reply: "anonymitySessionToken" for a guest, "session" for a
    // member. False, and nothing changes, when it carries no usable session: an empty
    // guest token, or a member session without "sessionToken" or without a user id.
    [[nodiscard]] bool updateWithDictionary(const QJsonObject& reply);
    [[nodiscard]] static bool isUsableSessionReply(const QJsonObject& reply);
    // A plain user object, such as the member's own profile.
    void updateWithUserDictionary(const QJsonObject& user);

    [[nodiscard]] bool isAnonymous() const { return m_type == QXAccountTypeAnonymous; }
    /// The signed-in member's id; 0 for a guest, whatever id the account still carries.
    [[nodiscard]] qint64 memberId() const { return isAnonymous() ? 0 : id(); }
    /// Whether `userId` is the signed-in member: the one rule of "mine" (isOwnUser(), the
    /// relation Self, the entities' "own").
    [[nodiscard]] bool isMemberId(qint64 userId) const
    {
        return memberId() > 0 && userId == memberId();
    }
    [[nodiscard]] QXUserRelation relationByUserId(qint64 userId) const;
    /// Goes up at every reset (sign-out, a refused saved sign-in): what was asked under an
    /// earlier count belongs to a session that is over, even when the same member is
    /// back.
    [[nodiscard]] quint64 sessionCount() const { return m_sessionCount; }

    // Records a stranger met now (friends, the account itself and unknown ids are not
    // recorded); written at once.
    void addEncounterId(qint64 userId);
    void removeEncounterId(qint64 userId);
    [[nodiscard]] bool isEncounterId(qint64 userId) const;

    [[nodiscard]] bool hasThirdparty(QXThirdPartType type) const;
    // Marks the binding of `type` as removed.
    void cleanThirdparty(QXThirdPartType type);
    // A null pointer marks a removed binding.
    void setThirdpart(QXThirdPartType type, const QXThirdPartPtr& thirdpart);
    [[nodiscard]] const QMap<QXThirdPartType, QXThirdPartPtr>& thirdparts() const
    {
        return m_thirdparts;
    }

    // Coach-mark flags, per account id.
    [[nodiscard]] bool isTourShown(const QString& name) const;
    void setTourShown(const QString& name);

    [[nodiscard]] bool hasAppliedEvent(qint64 eventId) const;

    [[nodiscard]] QXAccountType type() const { return m_type; }
    void setType(QXAccountType type) { m_type = type; }
    [[nodiscard]] const QString& accessId() const { return m_accessId; }
    void setAccessId(const QString& value) { m_accessId = value; }
    // The own account's password, or the micro-blog access token.
    [[nodiscard]] const QString& accessToken() const { return m_accessToken; }
    void setAccessToken(const QString& value) { m_accessToken = value; }
    [[nodiscard]] const QString& accessTokenSecret() const { return m_accessTokenSecret; }
    void setAccessTokenSecret(const QString& value) { m_accessTokenSecret = value; }
    // The chat password.
    [[nodiscard]] const QString& messageToken() const { return m_messageToken; }
    void setMessageToken(const QString& value) { m_messageToken = value; }
    // The session token sent with every request.
    [[nodiscard]] const QString& backendToken() const { return m_backendToken; }
    /// The query key that carries `backendToken()`: "anonymitySession" for a guest,
    /// else "session".
    [[nodiscard]] QString sessionKey() const
    {
        return isAnonymous() ? QStringLiteral("anonymitySession") : QStringLiteral("session");
    }
    void setBackendToken(const QString& value) { m_backendToken = value; }
    [[nodiscard]] bool isNewUser() const { return m_newUser; }
    void setNewUser(bool value) { m_newUser = value; }

    [[nodiscard]] const QString& realname() const { return m_realname; }
    void setRealname(const QString& value) { m_realname = value; }
    [[nodiscard]] const QString& phone() const { return m_phone; }
    void setPhone(const QString& value) { m_phone = value; }
    [[nodiscard]] const QString& email() const { return m_email; }
    void setEmail(const QString& value) { m_email = value; }
    [[nodiscard]] const QString& home() const { return m_home; }
    void setHome(const QString& value) { m_home = value; }
    [[nodiscard]] const QString& work() const { return m_work; }
    void setWork(const QString& value) { m_work = value; }
    [[nodiscard]] int ratingType() const { return m_ratingType; }
    void setRatingType(int value) { m_ratingType = value; }
    [[nodiscard]] const QString& msnAccount() const { return m_msnAccount; }
    void setMsnAccount(const QString& value) { m_msnAccount = value; }
    [[nodiscard]] const QString& msnNickname() const { return m_msnNickname; }
    void setMsnNickname(const QString& value) { m_msnNickname = value; }
    [[nodiscard]] int encounterTimes() const { return m_encounterTimes; }
    void setEncounterTimes(int value) { m_encounterTimes = value; }

    // User ids are numbers here; they are texts only in the replies and the defaults.
    [[nodiscard]] const QSet<qint64>& encounterId() const { return m_encounterId; }
    void setEncounterId(const QSet<qint64>& value) { m_encounterId = value; }
    [[nodiscard]] const QMap<qint64, QDateTime>& encounterDate() const { return m_encounterDate; }
    void setEncounterDate(const QMap<qint64, QDateTime>& value) { m_encounterDate = value; }

    [[nodiscard]] const QSet<qint64>& friendsId() const { return m_friendsId; }
    void setFriendsId(const QSet<qint64>& value) { m_friendsId = value; }
    [[nodiscard]] const QSet<qint64>& friendsInvitedId() const { return m_friendsInvitedId; }
    void setFriendsInvitedId(const QSet<qint64>& value) { m_friendsInvitedId = value; }
    [[nodiscard]] const QSet<qint64>& friendsUnapprovedId() const { return m_friendsUnapprovedId; }
    void setFriendsUnapprovedId(const QSet<qint64>& value) { m_friendsUnapprovedId = value; }

    [[nodiscard]] const QStringList& createMediumId() const { return m_createMediumId; }
    void setCreateMediumId(const QStringList& value) { m_createMediumId = value; }
    [[nodiscard]] const QStringList& favoriteMediumId() const { return m_favoriteMediumId; }
    void setFavoriteMediumId(const QStringList& value) { m_favoriteMediumId = value; }
    [[nodiscard]] const QStringList& publishEventsId() const { return m_publishEventsId; }
    void setPublishEventsId(const QStringList& value) { m_publishEventsId = value; }
    [[nodiscard]] const QStringList& applyEventsId() const { return m_applyEventsId; }
    void setApplyEventsId(const QStringList& value) { m_applyEventsId = value; }
    [[nodiscard]] const QStringList& checkinEventsId() const { return m_checkinEventsId; }
    void setCheckinEventsId(const QStringList& value) { m_checkinEventsId = value; }
    [[nodiscard]] const QStringList& rateEventsId() const { return m_rateEventsId; }
    void setRateEventsId(const QStringList& value) { m_rateEventsId = value; }

    AppAccount(const AppAccount&) = delete;
    AppAccount& operator=(const AppAccount&) = delete;

private:
    AppAccount() = default;
    void resetAll();
    void readSession(const QJsonObject& session);
    void readRelationship(const QJsonObject& relationship);
    void readIdLists(const QJsonObject& session);
    void writeEncounters();
    void updateMessageTokenFromPassword();

    QXAccountType m_type = QXAccountTypeAnonymous;
    quint64 m_sessionCount = 0;
    QString m_accessId;
    QString m_accessToken;
    QString m_accessTokenSecret;
    QString m_messageToken;
    QString m_backendToken;
    bool m_newUser = false;
    QString m_realname;
    QString m_phone;
    QString m_email;
    QString m_home;
    QString m_work;
    int m_ratingType = 0;
    QString m_msnAccount;
    QString m_msnNickname;
    int m_encounterTimes = 0;
    QSet<qint64> m_encounterId;
    QMap<qint64, QDateTime> m_encounterDate;
    QMap<QXThirdPartType, QXThirdPartPtr> m_thirdparts;
    QSet<qint64> m_friendsId;
    QSet<qint64> m_friendsInvitedId;
    QSet<qint64> m_friendsUnapprovedId;
    QStringList m_createMediumId;
    QStringList m_favoriteMediumId;
    QStringList m_publishEventsId;
    QStringList m_applyEventsId;
    QStringList m_checkinEventsId;
    QStringList m_rateEventsId;
};
