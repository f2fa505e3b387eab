/*
 * Pins the text and URL helpers of QXUtilities against fixed inputs: relative and absolute date
 * texts, distance and source labels, event intervals, day parsing, trimming, emoji conversion and
 * image URLs. The fixture installs QXModelHooks lambdas that read its three fields on each call,
 * so a test changes the traffic level, network type or media server by assigning a field before
 * the call under test. Time-dependent cases rely on now(), setNow() and local() from ModelTest.
 * Table-driven tests stream each row's input with its expectation, so a failure names the row.
 */
#include "core/model/QXUtilities.h"

#include "ModelTestSupport.h"

#include <QHash>
#include <cmath>
#include <limits>

namespace {

class QXUtilitiesTest : public ModelTest
{
protected:
    // The base set-up runs first, then the hooks go in. Each lambda captures this and reads a
    // field when called, so later assignments in a test take effect without reinstalling.
    void SetUp() override
    {
        ModelTest::SetUp();
        QXModelHooks::install({
            .trafficLevel = [this] { return m_level; },
            .networkType = [this] { return m_network; },
            .mediaServer = [this] { return m_media; },
        });
    }

    // Default hook answers are a high traffic level, Wi-Fi and the test media server. Every
    // expected image URL below starts with that server until OnlyTheSizeWordIsReplaced changes it.
    QXTrafficControlLevel m_level = QXTrafficHigh;
    int m_network = QXNetworkWifi;
    QString m_media = QStringLiteral("http://media.test");
};

// Each row sits just before or just after a switch between units, so moving any threshold by a
// second breaks a row.
TEST_F(QXUtilitiesTest, RelativeTimeAcrossEveryBoundary)
{
    const qint64 minute = 60, hour = 3600, day = 86400;
    struct Case
    {
        qint64 secondsAgo;
        const char* text;
    };
    // Anything under two minutes reads "1 minute ago", including zero and a time five minutes
    // ahead. After that come minutes, then hours from one hour, then days from one day up to 15
    // days 23 hours. From 16 days a month-day date is shown, and from 90 days a fixed "long ago"
    // text. The month-day rows follow from the fixture's default now().
    const Case cases[] = {
        { -5 * minute, "1分钟前" },
        { 0, "1分钟前" },
        { 119, "1分钟前" },
        { 120, "2分钟前" },
        { 59 * minute + 59, "59分钟前" },
        { hour, "1小时前" },
        { 23 * hour + 59 * minute, "23小时前" },
        { day, "1天前" },
        { 15 * day + 23 * hour, "15天前" },
        { 16 * day, "4月15日" },
        { 89 * day + 23 * hour, "1月31日" },
        { 90 * day, "很久前" },
        { 4000 * day, "很久前" },
    };
    for (const Case& c : cases) {
        // The row value is subtracted, so the negative first row is a date in the future, not in
        // the past.
        EXPECT_EQ(QXUtilities::formatedStringSinceDate(now().addSecs(-c.secondsAgo)),
            QString::fromUtf8(c.text))
            << c.secondsAgo;
    }
    // An invalid date yields an empty text rather than a relative one.
    EXPECT_TRUE(QXUtilities::formatedStringSinceDate(QDateTime()).isEmpty());
}

// The year prefix depends on the calendar year of the date, taken in the device's zone, not on how
// long ago it is.
TEST_F(QXUtilitiesTest, OlderDatesShowTheYearOnlyOutsideTheCurrentOne)
{
    // With now on 20 January 2013, 15 December 2012 is 36 days back and falls in the month-day
    // band. It still gets "2012年" because its calendar year differs from the current one.
    setNow(local(2013, 1, 20, 12, 0));
    EXPECT_EQ(QXUtilities::formatedStringSinceDate(local(2012, 12, 15, 12, 0)),
        QStringLiteral("2012年12月15日"));
    // 31 December belongs to its calendar year, though its week is already the next year's.
    EXPECT_EQ(QXUtilities::formatedStringSinceDate(local(2012, 12, 31, 15, 0)),
        QStringLiteral("2012年12月31日"));
    // From 1 May, 1 April is 30 days back in the same year, so it shows month and day only.
    setNow(local(2013, 5, 1, 17, 41));
    EXPECT_EQ(
        QXUtilities::formatedStringSinceDate(local(2013, 4, 1, 9, 0)), QStringLiteral("4月1日"));
    // Half past midnight in Beijing is still the day before in UTC: the device zone decides.
    EXPECT_EQ(
        QXUtilities::formatedStringSinceDate(local(2013, 4, 1, 0, 30)), QStringLiteral("4月1日"));
    // New Year's morning in Beijing, seen from March of that year.
    setNow(local(2013, 3, 1, 12, 0));
    // From 1 March, 1 January 2013 at 00:30 is 59 days back. It shows without a year because its
    // local calendar year is 2013.
    EXPECT_EQ(
        QXUtilities::formatedStringSinceDate(local(2013, 1, 1, 0, 30)), QStringLiteral("1月1日"));
}

// Each row pins the precision rule on one side of a rounding edge, plus the floor and the
// non-finite cases.
TEST_F(QXUtilitiesTest, DistanceTexts)
{
    struct Case
    {
        double km;
        const char* text;
    };
    // 9.49 keeps two decimals, but 9.5 already shows one. 10.0 keeps its ".0". 99.49 rounds to
    // "99.5", while 99.5 becomes the whole "100". Values at or below 0.01, negatives and NaN all
    // give the 0.01 floor. Infinities and 1e300 give an empty text.
    const Case cases[] = {
        { 0.0, "0.01km" },
        { 0.01, "0.01km" },
        { 0.005, "0.01km" },
        { 0.011, "0.01km" },
        { 0.256, "0.26km" },
        { 9.49, "9.49km" },
        { 9.5, "9.5km" },
        { 10.0, "10.0km" },
        { 99.49, "99.5km" },
        { 99.5, "100km" },
        { 150.7, "151km" },
        { 12345.4, "12345km" },
        { -1.0, "0.01km" },
        { std::nan(""), "0.01km" },
        { std::numeric_limits<double>::infinity(), "" },
        { -std::numeric_limits<double>::infinity(), "" },
        { 1e300, "" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(QXUtilities::formaterDistanceString(c.km), QString::fromUtf8(c.text)) << c.km;
}

TEST_F(QXUtilitiesTest, SourceTexts)
{
    // Codes 0, 1, 4, 5 and 6 have their own labels. Every other code, including 2, 3, 7 and -1,
    // falls back to the same "from Earth" text.
    const std::pair<int, const char*> cases[] = {
        { 0, "来自网站" },
        { 1, "来自客服" },
        { 2, "来自地球" },
        { 3, "来自地球" },
        { 4, "来自iPhone" },
        { 5, "来自Android" },
        { 6, "来自iPad" },
        { 7, "来自地球" },
        { -1, "来自地球" },
    };
    for (const auto& [source, text] : cases)
        EXPECT_EQ(QXUtilities::formaterSourceString(source), QString::fromUtf8(text)) << source;
}

TEST_F(QXUtilitiesTest, EventDayInterval)
{
    struct Case
    {
        QDateTime start, end;
        const char* text;
    };
    // The count is whole 24-hour periods: 09:05 to 20:00 is 0 days. 31 December 23:00 to 2 January
    // 22:59 is 47 h 59 min, so it reads 1 day. A reversed pair still shows its start date with a
    // positive count. An invalid start or end gives an empty text.
    const Case cases[] = {
        // The 24-hour clock: afternoon and midnight read as such.
        { local(2013, 6, 1, 15, 0), local(2013, 6, 3, 15, 0), "6月1日 15:00开始 为期2天" },
        { local(2013, 6, 1, 9, 5), local(2013, 6, 1, 20, 0), "6月1日 09:05开始 为期0天" },
        { local(2013, 6, 1, 12, 0), local(2013, 6, 2, 12, 0), "6月1日 12:00开始 为期1天" },
        { local(2013, 6, 3, 0, 0), local(2013, 6, 1, 0, 0), "6月3日 00:00开始 为期2天" },
        { local(2013, 12, 31, 23, 0), local(2014, 1, 2, 22, 59), "12月31日 23:00开始 为期1天" },
        { QDateTime(), local(2013, 6, 1), "" },
        { local(2013, 6, 1), QDateTime(), "" },
    };
    for (const Case& c : cases) {
        // The expected text is streamed so a failing row can be identified.
        EXPECT_EQ(
            QXUtilities::formaterDayintervalStringFrom(c.start, c.end), QString::fromUtf8(c.text))
            << c.text;
    }
}

TEST_F(QXUtilitiesTest, DatesAndPlaces)
{
    // The pattern uses Qt's letters, so MM and dd zero-pad and HH is the 24-hour clock.
    EXPECT_EQ(
        QXUtilities::formaterDateString(local(2013, 6, 1, 15, 4), QStringLiteral("MM月dd日 HH:mm")),
        QStringLiteral("06月01日 15:04"));
    EXPECT_TRUE(QXUtilities::formaterDateString(QDateTime(), QStringLiteral("HH:mm")).isEmpty());
    // A date-only pattern parses to local midnight of that day, which is what local(2013, 6, 1)
    // gives.
    EXPECT_EQ(
        QXUtilities::parseDateString(QStringLiteral("2013-06-01"), QStringLiteral("yyyy-MM-dd")),
        local(2013, 6, 1));
    EXPECT_FALSE(QXUtilities::parseDateString(QStringLiteral("junk"), QStringLiteral("yyyy-MM-dd"))
                     .isValid());

    // A null location, and a location whose remark is empty, both give an empty text. Otherwise
    // the remark itself is the text.
    EXPECT_TRUE(QXUtilities::formaterPlacesString(nullptr).isEmpty());
    auto place = std::make_shared<QXLocation>();
    EXPECT_TRUE(QXUtilities::formaterPlacesString(place).isEmpty());
    place->setRemark(QStringLiteral("国贸"));
    EXPECT_EQ(QXUtilities::formaterPlacesString(place), QStringLiteral("国贸"));
}

TEST_F(QXUtilitiesTest, DayTextsReadAsTheFormatterReadsThem)
{
    // Valid or not, the fixed-form reader gives what the formatter gives, in the test's
    // zone (east of UTC, where a day's midnight is the day before in UTC) and west of it.
    const char* const texts[]
        = { "1990-05-12", "1987-01-01", "2001-12-31", "1990-5-1", "2000-02-29", "1990-02-30",
              "1990-13-01", "1990-05-12x", "12/05/1990", "1990--05", "1990-05-", "-1990-05-12",
              "1990-05-12-01", " 1990-05-12", "\t1990-05-12", "1990-05-12 ", "" };
    // kZone comes from ModelTestSupport and is east of UTC. New York covers the western case.
    // Setting the ICU default zone changes how both readers resolve a day.
    for (const char* zone : { kZone, "America/New_York" }) {
        IcuDateFormat::setDefaultTimeZone(zone);
        for (const char* text : texts) {
            const QString day = QString::fromUtf8(text);
            const QDateTime read = QXUtilities::parseDayString(day);
            // Every text, valid or not, must give exactly what the pattern-based reader gives,
            // including for impossible dates like 30 February.
            EXPECT_EQ(read, QXUtilities::parseDateString(day, QStringLiteral("yyyy-MM-dd")))
                << text << " in " << zone;
            // For a day that was read, converting back through dayInDefaultZone must name the same
            // calendar day the formatter prints. This guards against the UTC midnight shift.
            if (read.isValid()) {
                EXPECT_EQ(QXUtilities::dayInDefaultZone(read).toString(Qt::ISODate),
                    QXUtilities::formaterDateString(read, QStringLiteral("yyyy-MM-dd")))
                    << text;
            }
        }
    }
    // Only the server's form: the formatter's leniency with widths is not copied.
    for (const char* text : { "990-05-12", "19900-05-12", "1990-005-12" })
        EXPECT_FALSE(QXUtilities::parseDayString(QString::fromUtf8(text)).isValid()) << text;
    // An invalid date stays invalid rather than becoming some default day.
    EXPECT_FALSE(QXUtilities::dayInDefaultZone(QDateTime()).isValid());
}

// "Spaces and tabs" are the platform's white-space set: the tab and every space
// separator (a full-width input method types U+3000), never a line break, nor a
// character that is merely drawn as nothing.
TEST_F(QXUtilitiesTest, SpaceSeparatorsAndTheTabAreTrimmedFromTheEndsAndNothingElse)
{
    // true marks the characters that must be stripped from the ends. Line breaks, format
    // characters and zero-width characters must stay.
    const struct
    {
        char16_t character;
        bool trimmed;
    } characters[] {
        { u'\t', true },
        { u' ', true },
        { 0x00A0, true }, // no-break space
        { 0x1680, true }, // ogham space mark
        { 0x2000, true },
        { 0x2001, true },
        { 0x2002, true },
        { 0x2003, true },
        { 0x2004, true },
        { 0x2005, true },
        { 0x2006, true },
        { 0x2007, true },
        { 0x2008, true },
        { 0x2009, true },
        { 0x200A, true },
        { 0x202F, true }, // narrow no-break space
        { 0x205F, true }, // medium mathematical space
        { 0x3000, true }, // ideographic space
        { u'\n', false },
        { u'\r', false },
        { 0x000B, false }, // line tabulation
        { 0x000C, false }, // form feed
        { 0x0085, false }, // next line
        { 0x2028, false }, // line separator
        { 0x2029, false }, // paragraph separator
        { 0x180E, false }, // Mongolian vowel separator: a format character now
        { 0x200B, false }, // zero-width space
        { 0x2060, false }, // word joiner
        { 0xFEFF, false }, // byte-order mark
        { 0x3164, false }, // Hangul filler
        { u'字', false },
    };
    for (const auto& c : characters) {
        const QString blank(QChar(c.character));
        SCOPED_TRACE(QString::number(c.character, 16).toStdString());
        // The ASCII space inside the text must survive, showing that only the ends are touched.
        const QString around = blank + QStringLiteral("一 二") + blank;
        EXPECT_EQ(
            QXUtilities::trimSpacesAndTabs(around), c.trimmed ? QStringLiteral("一 二") : around);
        // A string made only of trimmable characters becomes empty. Otherwise it comes back
        // unchanged.
        EXPECT_EQ(
            QXUtilities::trimSpacesAndTabs(blank + blank), c.trimmed ? QString() : blank + blank);
    }
    // Runs of them at both ends, with the line breaks inside kept.
    EXPECT_EQ(QXUtilities::trimSpacesAndTabs(QStringLiteral("\u3000 \t\n\u00A0a b\n\u3000\t")),
        QStringLiteral("\n\u00A0a b\n"));
    EXPECT_EQ(QXUtilities::trimSpacesAndTabs(QString()), QString());
}

TEST_F(QXUtilitiesTest, EmojiConversionTouchesOnlyTheOldCodes)
{
    // Every private-use code either stays as it is or becomes one pictograph of its own,
    // so each converted emoji leads back to the one code it came from.
    QHash<QString, char16_t> codeOf;
    // The loop covers the whole BMP private-use block, one code per input.
    for (char16_t code = 0xE000; code <= 0xF8FF; ++code) {
        // Two ordinary characters wrap the code, so a conversion that spills onto its neighbours
        // fails the prefix and suffix checks.
        const QString input = QStringLiteral("早") + QChar(code) + QStringLiteral("中");
        const QString converted = QXUtilities::stringByConvertingEmojiEncoding(input);
        if (converted == input)
            continue;
        ASSERT_TRUE(converted.startsWith(QStringLiteral("早"))) << std::hex << int(code);
        ASSERT_TRUE(converted.endsWith(QStringLiteral("中"))) << std::hex << int(code);
        const QString emoji = converted.mid(1, converted.size() - 2);
        const QList<uint> points = emoji.toUcs4();
        // The result must be exactly one code point, which may take two UTF-16 units.
        ASSERT_EQ(points.size(), 1) << std::hex << int(code);
        const uint point = points.first();
        // Converted pictographs may only land in U+2600–U+27FF or U+1F300–U+1FAFF.
        EXPECT_TRUE((point >= 0x2600 && point < 0x2800) || (point >= 0x1F300 && point < 0x1FB00))
            << std::hex << int(code) << " -> " << point;
        // No two codes may map to the same pictograph, so the hash records which code produced
        // each one.
        EXPECT_FALSE(codeOf.contains(emoji))
            << std::hex << int(code) << " and " << int(codeOf.value(emoji)) << " give one emoji";
        codeOf.insert(emoji, code);
        // What came out holds no old code: a second pass changes nothing.
        EXPECT_EQ(QXUtilities::stringByConvertingEmojiEncoding(converted), converted);
    }
    // Two table entries are pinned by value, one outside the BMP and one inside it.
    EXPECT_EQ(codeOf.value(QString::fromUtf16(u"\U0001F604")), char16_t(0xE415));
    EXPECT_EQ(codeOf.value(QString::fromUtf16(u"\u263A")), char16_t(0xE414));
    // 0xE414 maps to a BMP character, so the converted string stays one UTF-16 unit long.
    EXPECT_EQ(QXUtilities::stringByConvertingEmojiEncoding(QString(QChar(0xE414))).size(), 1);

    const QString plain = QStringLiteral("今天天气不错，出去走走");
    EXPECT_EQ(QXUtilities::stringByConvertingEmojiEncoding(plain), plain);
    // Neighbours of table entries, private-use units outside it and real emoji stay.
    const QString untouched = QString(QChar(0xE416)) + QChar(0xE000) + QChar(0xE4FF)
        + QString::fromUtf16(u"\U0001F604") + QChar(0xD83D);
    EXPECT_EQ(QXUtilities::stringByConvertingEmojiEncoding(untouched), untouched);
    EXPECT_EQ(QXUtilities::stringByConvertingEmojiEncoding(QString()), QString());
    // Repeated codes are each converted, not just the first.
    EXPECT_EQ(QXUtilities::stringByConvertingEmojiEncoding(QString(QChar(0xE415)) + QChar(0xE415)),
        QString::fromUtf16(u"\U0001F604\U0001F604"));
}

TEST_F(QXUtilitiesTest, ImageUrlsBySizeAndTrafficLevel)
{
    const QString path = QStringLiteral("/photo/origin/1.jpg");
    // Rows: quality 0-6; columns: level 1, level 2, level 3 ("origin" where unchanged).
    const char* expected[7][3] = {
        { "400", "400", "origin" },
        { "32", "32", "64" },
        { "32", "64", "100" },
        { "64", "100", "200" },
        { "100", "200", "300" },
        { "200", "300", "400" },
        { "300", "400", "origin" },
    };
    for (int quality = 0; quality <= 6; ++quality) {
        for (int column = 0; column < 3; ++column) {
            const QString url = QStringLiteral("http://media.test/photo/%1/1.jpg")
                                    .arg(QString::fromLatin1(expected[quality][column]));
            // The column index is zero-based, so column + 1 is the traffic level passed in.
            EXPECT_EQ(QXUtilities::imagePath(path, quality, column + 1), url)
                << "quality " << quality << " level " << column + 1;
        }
        const QString normal = QStringLiteral("http://media.test/photo/%1/1.jpg")
                                   .arg(QString::fromLatin1(expected[quality][0]));
        const QString high = QStringLiteral("http://media.test/photo/%1/1.jpg")
                                 .arg(QString::fromLatin1(expected[quality][1]));
        // With the automatic level, mobile picks the level-1 column. Wi-Fi and no network both
        // pick the level-2 column.
        m_network = QXNetworkMobile;
        EXPECT_EQ(QXUtilities::imagePath(path, quality, QXTrafficAutomatic), normal);
        m_network = QXNetworkWifi;
        EXPECT_EQ(QXUtilities::imagePath(path, quality, QXTrafficAutomatic), high);
        m_network = QXNetworkNone;
        EXPECT_EQ(QXUtilities::imagePath(path, quality, QXTrafficAutomatic), high);
        // Out-of-range levels 5 and -1 are treated like the level-2 column, not rejected.
        EXPECT_EQ(QXUtilities::imagePath(path, quality, 5), high);
        EXPECT_EQ(QXUtilities::imagePath(path, quality, -1), high);
    }
}

TEST_F(QXUtilitiesTest, ImageUrlsThatAreEmpty)
{
    // Quality outside 0–6 and an empty path give an empty URL at every level from -1 to 5.
    for (int level = -1; level <= 5; ++level) {
        for (int quality : { -1, 7, 100 })
            EXPECT_TRUE(QXUtilities::imagePath(QStringLiteral("/p/origin/1.jpg"), quality, level)
                            .isEmpty());
        EXPECT_TRUE(QXUtilities::imagePath(QString(), 3, level).isEmpty());
    }
    // Level 0 yields no URL for any valid quality.
    for (int quality = 0; quality <= 6; ++quality)
        EXPECT_TRUE(
            QXUtilities::imagePath(QStringLiteral("/p/origin/1.jpg"), quality, 0).isEmpty());

    // The level in use comes from the hooks.
    m_level = QXTrafficNoImages;
    // The two-argument overload takes its level from the hooks, so QXTrafficNoImages gives
    // nothing. The full-path call below ignores the level and keeps "origin".
    EXPECT_TRUE(QXUtilities::imagePath(QStringLiteral("/p/origin/1.jpg"), 3).isEmpty());
    EXPECT_EQ(QXUtilities::imageFullPathWithoutTrafficControl(QStringLiteral("/p/origin/1.jpg")),
        QStringLiteral("http://media.test/p/origin/1.jpg"));
    EXPECT_TRUE(QXUtilities::imageFullPathWithoutTrafficControl(QString()).isEmpty());
    m_level = QXTrafficSuperHigh;
    // Under QXTrafficSuperHigh, quality 3 gives "200", the same as the level-3 column for that
    // row.
    EXPECT_EQ(QXUtilities::imagePath(QStringLiteral("/p/origin/1.jpg"), 3),
        QStringLiteral("http://media.test/p/200/1.jpg"));
}

TEST_F(QXUtilitiesTest, OnlyTheSizeWordIsReplaced)
{
    // A path without "origin" comes back only prefixed with the media server, whatever the quality
    // and level.
    for (int level = 1; level <= 4; ++level) {
        for (int quality = 0; quality <= 6; ++quality) {
            EXPECT_EQ(QXUtilities::imagePath(QStringLiteral("/p/1.jpg"), quality, level),
                QStringLiteral("http://media.test/p/1.jpg"));
        }
    }
    m_media = QStringLiteral("http://origin.media.test");
    // With quality 3 at level 2 the size is "100". It replaces both the "origin" directory and the
    // "_origin" in the file name. The "original" directory and the host, which also contain the
    // word, are left alone.
    EXPECT_EQ(QXUtilities::imagePath(QStringLiteral("/original/origin/1_origin.jpg"), 3, 2),
        QStringLiteral("http://origin.media.test/original/100/1_100.jpg"));
    // A path made only of "origin" becomes the size itself, "32" for quality 1 at level 1.
    EXPECT_EQ(QXUtilities::imagePath(QStringLiteral("/origin"), 1, 1),
        QStringLiteral("http://origin.media.test/32"));
    // "origin" buried inside a longer word is not replaced.
    EXPECT_EQ(QXUtilities::imagePath(QStringLiteral("/p/aboriginal.jpg"), 1, 1),
        QStringLiteral("http://origin.media.test/p/aboriginal.jpg"));
}

} // namespace
