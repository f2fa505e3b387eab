#pragma once

#include "core/model/QXLocation.h"
#include "core/model/QXSetting.h"
#include "core/model/QXUserRelation.h"

#include <QDateTime>
#include <QHashFunctions>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

class QXUser;
using QXUserPtr = std::shared_ptr<QXUser>;

// One user as the server describes it. Every update starts from a reset, so the object
// holds exactly what the last reply gave. Equal and hashed by id (subclasses included).
// Texts are never null-like: a missing text is empty, a missing date is invalid, a
// missing nested object (location, settings) is a null pointer.
class QXUser
{
public:
    QXUser();
    // Resets, then reads `json` (an empty object leaves the reset values).
    explicit QXUser(const QJsonObject& json);
    virtual ~QXUser();
    QXUser(const QXUser&) = default;
    QXUser& operator=(const QXUser&) = default;

    [[nodiscard]] static QXUserPtr fromJson(const QJsonObject& json);
    // Users of a list reply: `reply[key]` as an array, or the single object it holds.
    [[nodiscard]] static QList<QXUserPtr> listFromReply(
        const QJsonObject& reply, const QString& key = QStringLiteral("user"));
    // Users of a value that is one user object or an array of them; anything else: none.
    [[nodiscard]] static QList<QXUserPtr> listFromValue(const QJsonValue& value);

    // Resets every field, then reads the reply; sets isModified.
    void updateWithDictionary(const QJsonObject& json);
    // Resets every field: id 0, gender 2, counts 0, texts empty, isModified true.
    void cleanup();

    [[nodiscard]] bool operator==(const QXUser& other) const { return m_id == other.m_id; }

    // Stored fields.
    [[nodiscard]] qint64 id() const { return m_id; }
    void setId(qint64 value) { m_id = value; }
    [[nodiscard]] const QString& nickname() const { return m_nickname; }
    void setNickname(const QString& value) { m_nickname = value; }
    [[nodiscard]] const QString& signature() const { return m_signature; }
    void setSignature(const QString& value) { m_signature = value; }
    // Server image paths; QXUtilities::imagePath turns them into URLs.
    [[nodiscard]] const QString& avatar() const { return m_avatar; }
    void setAvatar(const QString& value) { m_avatar = value; }
    [[nodiscard]] const QString& background() const { return m_background; }
    void setBackground(const QString& value) { m_background = value; }
    // 0 female, 1 male, 2 not given.
    [[nodiscard]] int gender() const { return m_gender; }
    void setGender(int value) { m_gender = value; }
    // Midnight of the birth date in the device's time zone; invalid when not known.
    [[nodiscard]] const QDateTime& birthday() const { return m_birthday; }
    void setBirthday(const QDateTime& value) { m_birthday = value; }
    [[nodiscard]] int constellation() const { return m_constellation; }
    void setConstellation(int value) { m_constellation = value; }
    [[nodiscard]] int score() const { return m_score; }
    void setScore(int value) { m_score = value; }
    [[nodiscard]] int status() const { return m_status; }
    void setStatus(int value) { m_status = value; }
    // Comma-separated, as the server gives them.
    [[nodiscard]] const QString& tags() const { return m_tags; }
    void setTags(const QString& value) { m_tags = value; }
    // On the device clock (server offset applied); invalid when not given.
    [[nodiscard]] const QDateTime& loginTime() const { return m_loginTime; }
    void setLoginTime(const QDateTime& value) { m_loginTime = value; }
    [[nodiscard]] const QDateTime& visitTime() const { return m_visitTime; }
    void setVisitTime(const QDateTime& value) { m_visitTime = value; }
    // Null when the reply had none.
    [[nodiscard]] const QXLocationPtr& location() const { return m_location; }
    void setLocation(const QXLocationPtr& value) { m_location = value; }
    // Null when the reply had none.
    [[nodiscard]] const QXSettingPtr& settings() const { return m_settings; }
    void setSettings(const QXSettingPtr& value) { m_settings = value; }

    [[nodiscard]] int friendsSize() const { return m_friendsSize; }
    void setFriendsSize(int value) { m_friendsSize = value; }
    [[nodiscard]] int footprintsSize() const { return m_footprintsSize; }
    void setFootprintsSize(int value) { m_footprintsSize = value; }
    [[nodiscard]] int createPhotosSize() const { return m_createPhotosSize; }
    void setCreatePhotosSize(int value) { m_createPhotosSize = value; }
    [[nodiscard]] int createEmotionsSize() const { return m_createEmotionsSize; }
    void setCreateEmotionsSize(int value) { m_createEmotionsSize = value; }
    [[nodiscard]] int favoritePhotosSize() const { return m_favoritePhotosSize; }
    void setFavoritePhotosSize(int value) { m_favoritePhotosSize = value; }
    [[nodiscard]] int favoriteEmotionsSize() const { return m_favoriteEmotionsSize; }
    void setFavoriteEmotionsSize(int value) { m_favoriteEmotionsSize = value; }
    [[nodiscard]] int publishEventsSize() const { return m_publishEventsSize; }
    void setPublishEventsSize(int value) { m_publishEventsSize = value; }
    [[nodiscard]] int applyEventsSize() const { return m_applyEventsSize; }
    void setApplyEventsSize(int value) { m_applyEventsSize = value; }
    [[nodiscard]] int checkinEventsSize() const { return m_checkinEventsSize; }
    void setCheckinEventsSize(int value) { m_checkinEventsSize = value; }

    // E-mail authenticated (silver badge).
    [[nodiscard]] bool isPrimaryAuthenticate() const { return m_isPrimaryAuthenticate; }
    void setIsPrimaryAuthenticate(bool value) { m_isPrimaryAuthenticate = value; }
    // Phone authenticated (golden badge; needed to organise events).
    [[nodiscard]] bool isAdvanceAuthenticate() const { return m_isAdvanceAuthenticate; }
    void setIsAdvanceAuthenticate(bool value) { m_isAdvanceAuthenticate = value; }

    [[nodiscard]] const QStringList& friendsThumbnailUrl() const { return m_friendsThumbnailUrl; }
    void setFriendsThumbnailUrl(const QStringList& value) { m_friendsThumbnailUrl = value; }
    [[nodiscard]] const QStringList& visitersThumbnailUrl() const { return m_visitersThumbnailUrl; }
    void setVisitersThumbnailUrl(const QStringList& value) { m_visitersThumbnailUrl = value; }
    [[nodiscard]] const QString& photoThumbnailUrl() const { return m_photoThumbnailUrl; }
    void setPhotoThumbnailUrl(const QString& value) { m_photoThumbnailUrl = value; }
    [[nodiscard]] const QString& activeThumbnail() const { return m_activeThumbnail; }
    void setActiveThumbnail(const QString& value) { m_activeThumbnail = value; }
    [[nodiscard]] const QString& feelingThumbnail() const { return m_feelingThumbnail; }
    void setFeelingThumbnail(const QString& value) { m_feelingThumbnail = value; }

    // Set by every reset and update; rows of the profile redraw when they see it.
    [[nodiscard]] bool isModified() const { return m_isModified; }
    void setIsModified(bool value) { m_isModified = value; }
    [[nodiscard]] const QList<QXUserPtr>& visiters() const { return m_visiters; }
    void setVisiters(const QList<QXUserPtr>& value) { m_visiters = value; }

    // Derived values, computed on every read.
    // Kilometres from the device's latest fix; -1 when either side has no position.
    [[nodiscard]] float distance() const;
    // Birth decade such as "80后"; empty without a birthday.
    [[nodiscard]] QString ageString() const;
    // "1级" and up, from score.
    [[nodiscard]] QString levelString() const;
    [[nodiscard]] static int levelForScore(int score);
    // Zodiac sign of the server's index; empty without a birthday or for an unknown index.
    [[nodiscard]] QString constellationString() const;
    [[nodiscard]] QXUserRelation userRelation() const;
    [[nodiscard]] bool isEncounterUser() const;
    // Recency of the last login: 0 within a day, 1 within a week, 2 within 15 days, 3 older.
    [[nodiscard]] int activeStatus() const;

private:
    void readFields(const QJsonObject& json);

    qint64 m_id = 0;
    QString m_nickname;
    QString m_signature;
    QString m_avatar;
    QString m_background;
    int m_gender = 2;
    QDateTime m_birthday;
    int m_constellation = 0;
    int m_score = 0;
    int m_status = 0;
    QString m_tags;
    QDateTime m_loginTime;
    QDateTime m_visitTime;
    QXLocationPtr m_location;
    QXSettingPtr m_settings;
    int m_friendsSize = 0;
    int m_footprintsSize = 0;
    int m_createPhotosSize = 0;
    int m_createEmotionsSize = 0;
    int m_favoritePhotosSize = 0;
    int m_favoriteEmotionsSize = 0;
    int m_publishEventsSize = 0;
    int m_applyEventsSize = 0;
    int m_checkinEventsSize = 0;
    bool m_isPrimaryAuthenticate = false;
    bool m_isAdvanceAuthenticate = false;
    QStringList m_friendsThumbnailUrl;
    QStringList m_visitersThumbnailUrl;
    QString m_photoThumbnailUrl;
    QString m_activeThumbnail;
    QString m_feelingThumbnail;
    bool m_isModified = true;
    QList<QXUserPtr> m_visiters;
};

[[nodiscard]] inline size_t qHash(const QXUser& user, size_t seed = 0) noexcept
{
    return ::qHash(user.id(), seed);
}
