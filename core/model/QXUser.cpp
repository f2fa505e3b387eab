/*
 * Parses a server user into QXUser and derives display values from its fields.
 * updateWithDictionary resets through cleanup and then fills through readFields, so any field a
 * reply omits ends at its default instead of keeping an older value. distance, userRelation,
 * isEncounterUser and activeStatus read QXModelHooks on each call, so they follow whatever
 * account, device position and clock are installed there.
 */
#include "core/model/QXUser.h"

#include "core/model/QXJson.h"
#include "core/model/QXModelHooks.h"
#include "core/model/QXUtilities.h"

#include <cmath>

namespace {

// Upper bounds (exclusive) of levels 1 to 12.
constexpr int kLevelBounds[] = { 30, 60, 100, 200, 500, 1000, 2000, 3500, 5000, 7000, 8800, 10500 };

// Nickname and signature go through the emoji conversion; image paths and tags are stored raw.
QString convertedText(const QJsonObject& json, QStringView key)
{
    return QXUtilities::stringByConvertingEmojiEncoding(QXJson::string(json, key));
}

} // namespace

QXUser::QXUser() = default;

QXUser::QXUser(const QJsonObject& json)
{
    updateWithDictionary(json);
}

QXUser::~QXUser() = default;

QXUserPtr QXUser::fromJson(const QJsonObject& json)
{
    return std::make_shared<QXUser>(json);
}

QList<QXUserPtr> QXUser::listFromReply(const QJsonObject& reply, const QString& key)
{
    return listFromValue(reply.value(key));
}

QList<QXUserPtr> QXUser::listFromValue(const QJsonValue& value)
{
    QList<QXUserPtr> users;
    const QList<QJsonObject> items = QXJson::listItems(value);
    users.reserve(items.size());
    for (const QJsonObject& item : items)
        users.append(fromJson(item));
    return users;
}

void QXUser::cleanup()
{
    // Every field back to the reset state, including any set by hand since the last reply.
    *this = QXUser();
    m_isModified = true;
}

void QXUser::updateWithDictionary(const QJsonObject& json)
{
    // The reset must come first: for example, a reply without "location" then leaves location null
    // rather than keeping the previous position.
    cleanup();
    readFields(json);
    m_isModified = true;
}

void QXUser::readFields(const QJsonObject& json)
{
    // An empty object returns here, after the reset, so it leaves the default values.
    if (json.isEmpty())
        return;
    m_id = QXJson::integer(json, u"id", 0);
    m_nickname = convertedText(json, u"nickname");
    m_signature = convertedText(json, u"signature");
    m_avatar = QXJson::string(json, u"url");
    m_background = QXJson::string(json, u"background");
    // A missing gender defaults to 2, which means not given.
    m_gender = QXJson::int32(json, u"gender", 2);
    // An empty or missing birthday keeps the invalid date from the reset, and ageString and
    // constellationString treat that as unknown.
    if (const QString birthday = QXJson::string(json, u"birthday"); !birthday.isEmpty())
        m_birthday = QXUtilities::parseDayString(birthday);
    m_constellation = QXJson::int32(json, u"constellation");
    m_score = QXJson::int32(json, u"score");
    m_status = QXJson::int32(json, u"status");
    m_tags = QXJson::string(json, u"tags");
    m_loginTime = QXJson::serverTime(json, u"loginTime");
    m_visitTime = QXJson::serverTime(json, u"visitTime");
    // Location and settings are assigned only when their key is present; otherwise they stay null.
    if (QXJson::has(json, u"location"))
        m_location = QXLocation::objectWithDictionary(json.value(u"location"));
    if (QXJson::has(json, u"settings"))
        m_settings = QXSetting::objectWithDictionary(json.value(u"settings"));

    m_friendsSize = QXJson::int32(json, u"friendsSize");
    m_footprintsSize = QXJson::int32(json, u"footprintsSize");
    m_createPhotosSize = QXJson::int32(json, u"createPhotosSize");
    m_createEmotionsSize = QXJson::int32(json, u"createEmotionsSize");
    m_favoritePhotosSize = QXJson::int32(json, u"favoritePhotosSize");
    m_favoriteEmotionsSize = QXJson::int32(json, u"favoriteEmotionsSize");
    m_publishEventsSize = QXJson::int32(json, u"createEventsSize");
    m_applyEventsSize = QXJson::int32(json, u"applyEventsSize");
    m_checkinEventsSize = QXJson::int32(json, u"checkinEventsSize");

    // Any non-zero value is a yes; a narrowing cast would turn 256 into no.
    m_isPrimaryAuthenticate = QXJson::boolean(json, u"isPrimaryAuthenticate");
    m_isAdvanceAuthenticate = QXJson::boolean(json, u"isAdvanceAuthenticate");

    m_friendsThumbnailUrl = QXJson::stringList(json.value(u"userFriendsUrl"));
    m_visitersThumbnailUrl = QXJson::stringList(json.value(u"userVisitersUrl"));
    m_photoThumbnailUrl = QXJson::string(json, u"userLatestPhoto");
    m_activeThumbnail = QXJson::string(json, u"userLatestEvent");
    m_feelingThumbnail = QXJson::string(json, u"userLatestEmotion");

    // The visitor list is nested as visiters.visiter, which may hold one user object or an array
    // of them.
    if (QXJson::has(json, u"visiters"))
        m_visiters = listFromValue(QXJson::object(json, u"visiters").value(u"visiter"));
}

float QXUser::distance() const
{
    // -1 when either this user or the device has no usable position.
    if (!m_location || !m_location->isAvailable())
        return -1.0f;
    const QXLocationPtr device = QXModelHooks::deviceLocation();
    if (!device || !device->isAvailable())
        return -1.0f;
    // The distance is divided by 1000 to give the kilometres this method returns.
    return float(m_location->distanceFromLocation(*device) / 1000.0);
}

QString QXUser::ageString() const
{
    if (!m_birthday.isValid())
        return {};
    // The decade digit of the four-digit year: 1987 is "80后".
    const int year = QXUtilities::dayInDefaultZone(m_birthday).year();
    // Non-positive years give no text. Padding keeps the decade at index 2 for short years, so 987
    // becomes "0987" and yields '8'.
    if (year <= 0)
        return {};
    const QString text = QString::number(year).rightJustified(4, u'0');
    return QString(text.at(2)) + QStringLiteral("0后");
}

int QXUser::levelForScore(int score)
{
    // Walks the table: score 150 passes 30, 60 and 100, then is below 200, so it gets level 4.
    int level = 1;
    for (const int bound : kLevelBounds) {
        if (score < bound)
            return level;
        ++level;
    }
    // From 10500 on each level is 500 points wider than the one before. 64-bit bounds
    // so the loop ends for every score.
    level = 12;
    qint64 bound = 10500;
    qint64 step = 3000;
    while (score >= bound) {
        ++level;
        bound += step;
        step += 500;
    }
    return level;
}

QString QXUser::levelString() const
{
    return QStringLiteral("%1级").arg(levelForScore(m_score));
}

QString QXUser::constellationString() const
{
    static const char16_t* const kSigns[] = {
        u"魔蝎座",
        u"水瓶座",
        u"双鱼座",
        u"白羊座",
        u"金牛座",
        u"双子座",
        u"巨蟹座",
        u"狮子座",
        u"处女座",
        u"天秤座",
        u"天蝎座",
        u"射手座",
    };
    // Gives a sign only for indices 0 to 11, and only when a valid birthday exists, even though
    // the index is stored separately.
    if (!m_birthday.isValid() || m_constellation < 0 || m_constellation > 11)
        return {};
    return QString::fromUtf16(kSigns[m_constellation]);
}

QXUserRelation QXUser::userRelation() const
{
    return QXModelHooks::relation(m_id);
}

bool QXUser::isEncounterUser() const
{
    return QXModelHooks::isEncounterUser(m_id);
}

int QXUser::activeStatus() const
{
    double elapsed = 0.0;
    // An invalid login time leaves elapsed at 0, which gives status 0. A login later than now is
    // clamped to 0.
    if (m_loginTime.isValid())
        elapsed = qMax(0.0, double(m_loginTime.msecsTo(QXModelHooks::now())) / 1000.0);
    // Rounding up shifts the boundaries: 23 h 30 min rounds to 24 hours and gives status 1, and
    // 6.5 days rounds to 7 and gives status 2.
    const double hours = std::ceil(elapsed / 3600.0);
    if (hours < 24)
        return 0;
    const double days = std::ceil(elapsed / 86400.0);
    if (days < 7)
        return 1;
    if (days < 15)
        return 2;
    return 3;
}
