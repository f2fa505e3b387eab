/*
 * Tests the XML property-list reader. Each value element must become the matching QVariant type,
 * and malformed input of many kinds must give a failed result with a non-empty error. Nesting is
 * limited by kMaxDepth rather than by the stack, and a missing file's error names its path. The
 * last test reads the bundled province and city list and checks it for completeness, unique names
 * and coordinates inside a box around the country. Results are read through ok(), a dereferenced
 * value and an error string.
 */
#include "platform/device/PropertyList.h"

#include <QDateTime>
#include <QSet>
#include <QTimeZone>
#include <gtest/gtest.h>

namespace {

QByteArray wrap(const QByteArray& body)
{
    // Adds the XML declaration, the doctype and the plist root, so each case only supplies the
    // body.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE plist>\n<plist version=\"1.0\">"
        + body + "</plist>\n";
}

TEST(PropertyList, ReadsEveryValueKind)
{
    // The body mixes entities, an empty string, exponent notation, a 64-bit integer, base64 split
    // over lines with whitespace, and empty nested containers.
    const auto result = PropertyList::parse(wrap(R"(
<dict>
    <key>name</key><string>北京 &amp; 天津</string>
    <key>empty</key><string/>
    <key>lat</key><real>39.90</real>
    <key>negative</key><real>-1.5e2</real>
    <key>count</key><integer>-42</integer>
    <key>big</key><integer>9007199254740993</integer>
    <key>yes</key><true/>
    <key>no</key><false/>
    <key>when</key><date>2013-05-01T09:41:00Z</date>
    <key>bytes</key><data>
        aGVs
        bG8=
    </data>
    <key>list</key><array><integer>1</integer><array/><dict/></array>
</dict>)"));
    ASSERT_TRUE(result.ok()) << result.error.toStdString();
    const QVariantMap map = result.value->toMap();
    // The &amp; entity is decoded, and the CJK text survives as UTF-8.
    EXPECT_EQ(map.value("name").toString(), QStringLiteral("北京 & 天津"));
    EXPECT_EQ(map.value("empty").toString(), QString());
    // An empty <string/> still yields a QString-typed value, not an invalid QVariant.
    EXPECT_EQ(map.value("empty").typeId(), QMetaType::QString);
    EXPECT_DOUBLE_EQ(map.value("lat").toDouble(), 39.90);
    EXPECT_EQ(map.value("lat").typeId(), QMetaType::Double);
    EXPECT_DOUBLE_EQ(map.value("negative").toDouble(), -150.0);
    EXPECT_EQ(map.value("count").toLongLong(), -42);
    // 9007199254740993 is 2^53 + 1, which a double cannot hold exactly. Integers must therefore be
    // read as 64-bit integers, not through floating point.
    EXPECT_EQ(map.value("big").toLongLong(), 9007199254740993LL);
    EXPECT_EQ(map.value("yes"), QVariant(true));
    EXPECT_EQ(map.value("no"), QVariant(false));
    EXPECT_EQ(map.value("when").toDateTime(), QDateTime(QDate(2013, 5, 1), QTime(9, 41), Qt::UTC));
    // The whitespace and line breaks inside <data> are ignored before base64 decoding.
    EXPECT_EQ(map.value("bytes").toByteArray(), QByteArray("hello"));
    const QVariantList list = map.value("list").toList();
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list[0].toLongLong(), 1);
    EXPECT_TRUE(list[1].toList().isEmpty());
    // An empty <dict/> keeps its map type, so callers can tell it apart from an empty array.
    EXPECT_EQ(list[2].typeId(), QMetaType::QVariantMap);
}

TEST(PropertyList, RejectsWhatIsNotAPropertyList)
{
    // Each case carries a name so that a failing EXPECT says which input was wrongly accepted.
    const std::pair<const char*, QByteArray> cases[] = {
        { "empty input", QByteArray() },
        { "not xml", "hello" },
        { "other root", "<?xml version=\"1.0\"?><array/>" },
        { "empty plist", wrap("") },
        { "two values", wrap("<string>a</string><string>b</string>") },
        { "unknown element", wrap("<dict><key>a</key><float>1</float></dict>") },
        { "key without value", wrap("<dict><key>a</key></dict>") },
        { "value without key", wrap("<dict><string>a</string></dict>") },
        { "bad real", wrap("<real>39,9</real>") },
        { "bad integer", wrap("<integer>4.5</integer>") },
        { "bad date", wrap("<date>yesterday</date>") },
        { "bad data", wrap("<data>@@@</data>") },
        { "stray text", wrap("<array>oops<string>a</string></array>") },
        { "element inside a string", wrap("<string>a<b/></string>") },
        { "unterminated", "<?xml version=\"1.0\"?><plist><array><string>a</string>" },
        { "mismatched", wrap("<array><string>a</string></dict>") },
    };
    for (const auto& [name, xml] : cases) {
        const auto result = PropertyList::parse(xml);
        // A rejection must come with an explanation, not just a false ok().
        EXPECT_FALSE(result.ok()) << name;
        EXPECT_FALSE(result.error.isEmpty()) << name;
    }
}

TEST(PropertyList, DeepNestingFailsInsteadOfExhaustingTheStack)
{
    QByteArray deep;
    // 10000 levels would exhaust the stack if the reader recursed without a limit.
    for (int i = 0; i < 10000; ++i)
        deep += "<array>";
    for (int i = 0; i < 10000; ++i)
        deep += "</array>";
    EXPECT_FALSE(PropertyList::parse(wrap(deep)).ok());

    QByteArray fine;
    // Exactly kMaxDepth nested arrays inside the plist root are still accepted, so the limit is
    // inclusive at that count.
    for (int i = 0; i < PropertyList::kMaxDepth; ++i)
        fine += "<array>";
    for (int i = 0; i < PropertyList::kMaxDepth; ++i)
        fine += "</array>";
    EXPECT_TRUE(PropertyList::parse(wrap(fine)).ok());
}

TEST(PropertyList, MissingFileIsAnError)
{
    const auto result = PropertyList::readFile(QStringLiteral("/nonexistent/file.plist"));
    EXPECT_FALSE(result.ok());
    // The error names the path, so a failure in the field says which file was missing.
    EXPECT_TRUE(result.error.contains(QStringLiteral("/nonexistent/file.plist")));
}

// The bundled province and city list of the manual city picker.
TEST(ProvincesAndCities, BundledListIsCompleteAndPlausible)
{
    // DUV_RESOURCES_DIR points at the bundled resources, so this reads the same file that ships
    // with the program.
    const auto result = PropertyList::readFile(
        QStringLiteral(DUV_RESOURCES_DIR "/plists/ProvincesAndCities.plist"));
    ASSERT_TRUE(result.ok()) << result.error.toStdString();
    const QVariantList provinces = result.value->toList();
    // At least 31 entries, one for each required name listed further down.
    ASSERT_GE(provinces.size(), 31);

    QSet<QString> names;
    int cityCount = 0;
    for (const QVariant& entry : provinces) {
        ASSERT_EQ(entry.typeId(), QMetaType::QVariantMap);
        const QVariantMap province = entry.toMap();
        const QString state = province.value(QStringLiteral("State")).toString();
        EXPECT_FALSE(state.isEmpty());
        // Province names must be unique across the list, and city names unique within one
        // province.
        EXPECT_FALSE(names.contains(state)) << "twice: " << state.toStdString();
        names.insert(state);

        const QVariantList cities = province.value(QStringLiteral("Cities")).toList();
        EXPECT_FALSE(cities.isEmpty()) << state.toStdString();
        QSet<QString> cityNames;
        for (const QVariant& cityEntry : cities) {
            const QVariantMap city = cityEntry.toMap();
            const QString name = city.value(QStringLiteral("city")).toString();
            EXPECT_FALSE(name.isEmpty()) << state.toStdString();
            EXPECT_FALSE(cityNames.contains(name)) << name.toStdString();
            cityNames.insert(name);
            const QVariant lat = city.value(QStringLiteral("lat"));
            const QVariant lon = city.value(QStringLiteral("lon"));
            // Coordinates must be stored as <real>. An <integer> or <string> would give another
            // type and stop the test.
            ASSERT_EQ(lat.typeId(), QMetaType::Double) << name.toStdString();
            ASSERT_EQ(lon.typeId(), QMetaType::Double) << name.toStdString();
            // A box from 18° to 54° north and 73° to 135° east catches swapped or mistyped
            // coordinates.
            EXPECT_GE(lat.toDouble(), 18.0) << name.toStdString();
            EXPECT_LE(lat.toDouble(), 54.0) << name.toStdString();
            EXPECT_GE(lon.toDouble(), 73.0) << name.toStdString();
            EXPECT_LE(lon.toDouble(), 135.0) << name.toStdString();
            ++cityCount;
        }
    }
    // The wheel opens on the capital.
    EXPECT_EQ(provinces.first().toMap().value(QStringLiteral("State")).toString(),
        QStringLiteral("北京"));
    for (const char* required :
        { "北京", "天津", "上海", "重庆", "河北", "山西", "内蒙古", "辽宁", "吉林", "黑龙江",
            "江苏", "浙江", "安徽", "福建", "江西", "山东", "河南", "湖北", "湖南", "广东", "广西",
            "海南", "四川", "贵州", "云南", "西藏", "陕西", "甘肃", "青海", "宁夏", "新疆" })
        EXPECT_TRUE(names.contains(QString::fromUtf8(required))) << required;
    // More than 300 cities overall guards against a list that was cut short.
    EXPECT_GT(cityCount, 300);
}

} // namespace
