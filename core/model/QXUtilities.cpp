/*
 * Turns dates, distances, client kinds, old emoji codes and server image paths into the texts and
 * URLs the model shows. Every date pattern goes through one cache of IcuDateFormat objects keyed
 * by pattern. The cache is emptied whenever the default-zone generation changes, so every
 * formatter follows the current default zone. The current time, traffic level, network type and
 * media server come from QXModelHooks. Emoji conversion indexes a table built at compile time by
 * code unit. An image URL takes a size token from a quality-by-column table and puts it in place
 * of the stand-alone word "origin" in the path.
 */
#include "core/model/QXUtilities.h"

#include "core/model/QXModelHooks.h"
#include "platform/base/WhitespaceSet.h"
#include "platform/kit/IcuDateFormat.h"

#include <QHash>
#include <QTimeZone>
#include <array>
#include <cmath>
#include <memory>

namespace {

// Seconds per unit. formatedStringSinceDate divides the elapsed seconds by these.
constexpr qint64 kMinute = 60;
constexpr qint64 kHour = 3600;
constexpr qint64 kDay = 86400;

// ---- dates ---------------------------------------------------------------------------

// Formats are costly to build and rows ask for the same few patterns over and over.
const IcuDateFormat& cachedFormat(const QString& pattern)
{
    // Values sit behind shared_ptr, so a returned reference stays valid when later inserts rehash
    // the table. It lasts until the next clear on a zone change.
    static QHash<QString, std::shared_ptr<IcuDateFormat>> cache;
    static int generation = -1;
    // A new generation means the default zone has changed since these formats were built. All of
    // them are dropped and rebuilt on demand.
    if (generation != IcuDateFormat::defaultTimeZoneGeneration()) {
        cache.clear();
        generation = IcuDateFormat::defaultTimeZoneGeneration();
    }
    auto it = cache.constFind(pattern);
    // A pattern seen for the first time is built once and kept. Nothing else ever trims the cache.
    if (it == cache.constEnd())
        it = cache.insert(pattern, std::make_shared<IcuDateFormat>(pattern));
    return *it.value();
}

// ---- emoji ---------------------------------------------------------------------------

struct EmojiCode
{
    // A code unit of the old encoding. It must lie between kEmojiFirst and kEmojiLast.
    char16_t old;
    // The code point written in place of the old unit.
    char32_t replacement;
};

// Face emoji of the old private-use encoding and their Unicode code points.
constexpr EmojiCode kEmojiCodes[] = {
    { 0xE415, 0x1F604 },
    { 0xE056, 0x1F60A },
    { 0xE057, 0x1F603 },
    { 0xE414, 0x263A },
    { 0xE405, 0x1F609 },
    { 0xE106, 0x1F60D },
    { 0xE418, 0x1F618 },
    { 0xE417, 0x1F61A },
    { 0xE40D, 0x1F633 },
    { 0xE40A, 0x1F60C },
    { 0xE404, 0x1F601 },
    { 0xE105, 0x1F61C },
    { 0xE409, 0x1F61D },
    { 0xE40E, 0x1F612 },
    { 0xE402, 0x1F60F },
    { 0xE108, 0x1F613 },
    { 0xE403, 0x1F614 },
    { 0xE058, 0x1F61E },
    { 0xE407, 0x1F616 },
    { 0xE401, 0x1F625 },
    { 0xE40F, 0x1F630 },
    { 0xE40B, 0x1F628 },
    { 0xE406, 0x1F623 },
    { 0xE413, 0x1F622 },
    { 0xE411, 0x1F62D },
    { 0xE412, 0x1F602 },
    { 0xE410, 0x1F632 },
    { 0xE107, 0x1F631 },
};

// The span the lookup table covers, one entry per code unit. Every old code in kEmojiCodes has to
// fall inside it.
constexpr char16_t kEmojiFirst = 0xE000;
constexpr char16_t kEmojiLast = 0xE4FF;

// Direct lookup by code unit, built at compile time.
constexpr auto kEmojiTable = [] {
    // Value-initialised, so every unit that is not listed maps to 0, and callers read 0 as no
    // replacement.
    std::array<char32_t, kEmojiLast - kEmojiFirst + 1> table {};
    for (const EmojiCode& code : kEmojiCodes)
        table[code.old - kEmojiFirst] = code.replacement;
    return table;
}();

// Worked examples: 0xE415 indexes slot 0x415 and gets its listed code point; 'A' (0x41) is below
// the range and returns 0 at once; an unlisted unit inside the range also returns 0.
char32_t emojiFor(char16_t unit)
{
    if (unit < kEmojiFirst || unit > kEmojiLast)
        return 0;
    return kEmojiTable[unit - kEmojiFirst];
}

// ---- images --------------------------------------------------------------------------

// Size tokens by quality (rows) and column: 0 normal (level 1, or 4 on mobile data),
// 1 high (level 2, 4 off mobile data, anything unknown), 2 super high (level 3).
// nullptr keeps "origin".
constexpr const char* kSizeTokens[7][3] = {
    { "400", "400", nullptr },
    { "32", "32", "64" },
    { "32", "64", "100" },
    { "64", "100", "200" },
    { "100", "200", "300" },
    { "200", "300", "400" },
    { "300", "400", nullptr },
};

// Examples: level QXTrafficSuperHigh gives column 2. QXTrafficAutomatic on mobile data gives 0 and
// otherwise 1. Every other level, including unknown ones, gives 1.
int sizeColumn(int level)
{
    switch (level) {
    case QXTrafficNormal:
        return 0;
    case QXTrafficSuperHigh:
        return 2;
    case QXTrafficAutomatic:
        return QXModelHooks::networkType() == QXNetworkMobile ? 0 : 1;
    default:
        return 1;
    }
}

// Only ASCII letters bind the word. Digits, punctuation and non-Latin letters around it leave it
// standing alone.
bool isAsciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// Replaces the size word "origin" in a path. Only the word itself counts: "original" or a
// host name that happens to contain it stay as they are.
QString replaceSizeWord(const QString& path, QLatin1StringView token)
{
    static const QString kWord = QStringLiteral("origin");
    QString result;
    qsizetype from = 0;
    qsizetype at = path.indexOf(kWord);
    // No occurrence at all: the input comes back as is, with no copy.
    if (at < 0)
        return path;
    result.reserve(path.size());
    while (at >= 0) {
        const qsizetype end = at + kWord.size();
        // Example: in "a/origin.jpg" the word sits between '/' and '.', so it is replaced. In
        // "a/original.jpg" the 'a' after it keeps the word, and "origin2" still counts as
        // stand-alone.
        const bool standsAlone = (at == 0 || !isAsciiLetter(path.at(at - 1)))
            && (end == path.size() || !isAsciiLetter(path.at(end)));
        result.append(QStringView(path).mid(from, at - from));
        if (standsAlone)
            result.append(token);
        else
            result.append(kWord);
        // The search resumes after the whole word, so matches never overlap.
        from = end;
        at = path.indexOf(kWord, from);
    }
    result.append(QStringView(path).mid(from));
    return result;
}

} // namespace

QString QXUtilities::formatedStringSinceDate(const QDateTime& date)
{
    if (!date.isValid())
        return {};
    const QDateTime now = QXModelHooks::now();
    // Elapsed seconds since the date, measured against QXModelHooks::now(). The value is negative
    // for a date after now.
    const double elapsed = double(date.msecsTo(now)) / 1000.0;

    // Each step truncates toward zero; a date in the future reads as one minute ago.
    const qint64 minutes = qMax<qint64>(1, qint64(elapsed / kMinute));
    if (minutes <= 59)
        return QStringLiteral("%1分钟前").arg(minutes);
    const qint64 hours = qint64(elapsed / kHour);
    if (hours <= 23)
        return QStringLiteral("%1小时前").arg(hours);
    const qint64 days = qint64(elapsed / kDay);
    // 16 to 89 whole days fall through to a calendar date. 90 days or more read "很久前".
    if (days <= 15)
        return QStringLiteral("%1天前").arg(days);
    if (days > 89)
        return QStringLiteral("很久前");

    const IcuDateFormat& year = cachedFormat(QStringLiteral("yyyy"));
    // The two years are compared as formatted in the default zone. A date in the current year
    // drops its year.
    if (year.format(date) == year.format(now))
        return cachedFormat(QStringLiteral("M月d日")).format(date);
    return cachedFormat(QStringLiteral("yyyy年M月d日")).format(date);
}

QString QXUtilities::formaterDateString(const QDateTime& date, const QString& format)
{
    if (!date.isValid() || format.isEmpty())
        return {};
    return cachedFormat(format).format(date);
}

QDateTime QXUtilities::parseDateString(const QString& text, const QString& format)
{
    if (text.isEmpty() || format.isEmpty())
        return {};
    return cachedFormat(format).parse(text);
}

QDateTime QXUtilities::parseDayString(const QString& text)
{
    // The server's form: four digits, two and two; blanks before it are skipped, as
    // the strict formatter skips them.
    QStringView rest = QStringView(text).trimmed();
    // trimmed() cuts both ends, so a text whose end moved had trailing blanks and is rejected:
    // "2024-01-02 " fails, " 2024-01-02" passes.
    if (rest.isEmpty() || rest.end() != QStringView(text).end())
        return {};
    int fields[3] = {};
    int digits[3] = {};
    int field = 0;
    for (const QChar c : rest) {
        // A hyphen counts only after at least one digit and only twice. A field takes at most four
        // digits, so "20245-01-02" fails at its fifth digit.
        if (c == u'-' && digits[field] > 0 && field < 2) {
            ++field;
        } else if (c >= u'0' && c <= u'9' && digits[field] < 4) {
            fields[field] = fields[field] * 10 + (c.unicode() - u'0');
            ++digits[field];
        } else {
            return {};
        }
    }
    // Example: "2024-1-02" parses its characters but fails here, because the month has one digit.
    if (field != 2 || digits[0] != 4 || digits[1] != 2 || digits[2] != 2)
        return {};
    const QDate day(fields[0], fields[1], fields[2]);
    // "2024-02-30" gets this far but QDate rejects it. The year 0000 is refused here as well.
    if (!day.isValid() || fields[0] == 0)
        return {};
    const QByteArray zone = IcuDateFormat::defaultTimeZone();
    // An empty zone name means the process's local zone.
    return zone.isEmpty() ? QDateTime(day, QTime(0, 0))
                          : QDateTime(day, QTime(0, 0), QTimeZone(zone));
}

QDate QXUtilities::dayInDefaultZone(const QDateTime& date)
{
    if (!date.isValid())
        return {};
    const QByteArray zone = IcuDateFormat::defaultTimeZone();
    // The conversion into the default zone comes before taking the date, so an instant near
    // midnight can fall on a different day than in its own zone.
    return (zone.isEmpty() ? date.toLocalTime() : date.toTimeZone(QTimeZone(zone))).date();
}

QString QXUtilities::formaterDistanceString(double kilometres)
{
    if (std::isnan(kilometres))
        return QStringLiteral("0.01km");
    if (std::isinf(kilometres))
        return {};
    // Rounded half up through single precision, the way the distance is shown elsewhere.
    const float rounded = float(kilometres + 0.5);
    if (rounded >= 100.0f) {
        // qint64 cannot hold values this large, so they give an empty text.
        if (rounded >= 9.0e18f)
            return {};
        return QStringLiteral("%1km").arg(qint64(rounded));
    }
    if (rounded >= 10.0f)
        return QString::asprintf("%.1fkm", kilometres);
    // Zero and negative distances read as the minimum "0.01km".
    if (kilometres <= 0.01)
        return QStringLiteral("0.01km");
    return QString::asprintf("%.2fkm", kilometres);
}

QString QXUtilities::formaterSourceString(int source)
{
    switch (source) {
    case 0:
        return QStringLiteral("来自网站");
    case 1:
        return QStringLiteral("来自客服");
    case 4:
        return QStringLiteral("来自iPhone");
    case 5:
        return QStringLiteral("来自Android");
    case 6:
        return QStringLiteral("来自iPad");
    default:
        // Kinds 2 and 3, like any other number not listed, take this text.
        return QStringLiteral("来自地球");
    }
}

QString QXUtilities::formaterDayintervalStringFrom(const QDateTime& start, const QDateTime& end)
{
    if (!start.isValid() || !end.isValid())
        return {};
    // The 24-hour clock: the text carries no AM/PM mark.
    const QString begin = cachedFormat(QStringLiteral("M月d日 HH:mm")).format(start);
    // Whole days are truncated toward zero and then made absolute. 47 hours either way round gives
    // 1.
    const qint64 days = std::llabs(start.secsTo(end) / kDay);
    return QStringLiteral("%1开始 为期%2天").arg(begin).arg(days);
}

QString QXUtilities::formaterPlacesString(const QXLocationPtr& location)
{
    return location ? location->remark() : QString();
}

QString QXUtilities::trimSpacesAndTabs(const QString& text)
{
    const QStringView trimmed = WhitespaceSet::trimmed(text);
    // When nothing was trimmed, the original string comes back without a copy.
    return trimmed.size() == text.size() ? text : trimmed.toString();
}

QString QXUtilities::stringByConvertingEmojiEncoding(const QString& text)
{
    // Most texts hold no old code at all: hand them back without copying.
    const qsizetype size = text.size();
    const QChar* data = text.constData();
    qsizetype first = 0;
    // This scan only finds the first unit that has a replacement.
    while (first < size && emojiFor(data[first].unicode()) == 0)
        ++first;
    if (first == size)
        return text;

    QString result;
    // Replaced code points above U+FFFF take two code units each, hence the headroom.
    result.reserve(size + 8);
    result.append(QStringView(data, first));
    for (qsizetype i = first; i < size; ++i) {
        const char32_t replacement = emojiFor(data[i].unicode());
        if (replacement == 0) {
            result.append(data[i]);
        } else {
            const char32_t ucs4[1] = { replacement };
            // fromUcs4 writes code points above U+FFFF as surrogate pairs. U+263A stays one unit.
            result.append(QString::fromUcs4(ucs4, 1));
        }
    }
    return result;
}

QString QXUtilities::imagePath(const QString& path, QXImageQuality quality)
{
    return imagePath(path, quality, QXModelHooks::trafficLevel());
}

QString QXUtilities::imagePath(const QString& path, QXImageQuality quality, int trafficControlLevel)
{
    // QXTrafficNoImages suppresses every image, whatever the quality.
    if (path.isEmpty() || trafficControlLevel == QXTrafficNoImages)
        return {};
    if (quality < 0 || quality > 6)
        return {};
    // Example: quality 3 at QXTrafficAutomatic on mobile data takes column 0, token "64". Quality
    // 0 or 6 at super high finds nullptr and keeps the path as it is.
    const char* token = kSizeTokens[quality][sizeColumn(trafficControlLevel)];
    if (!token)
        return QXModelHooks::mediaServer() + path;
    return QXModelHooks::mediaServer() + replaceSizeWord(path, QLatin1StringView(token));
}

QString QXUtilities::imageFullPathWithoutTrafficControl(const QString& path)
{
    if (path.isEmpty())
        return {};
    return QXModelHooks::mediaServer() + path;
}
