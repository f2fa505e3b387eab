/*
 * Tests the forgiving JSON readers in QXJson, which never throw and fall back to a default or to
 * "nothing". Integers are read from numbers or numeric texts, fractions are truncated, and values
 * that cannot fit 64 bits are refused. The tests also cover int32 clamping, texts that drop the
 * "(null)" marker, numbers and flags, list replies with "@count", id lists, string lists and
 * parsing. Truncated fixture replies must not crash the readers, and server times must be
 * truncated and shifted by the offset.
 */
#include "core/model/QXJson.h"

#include "ModelTestSupport.h"

#include <limits>

namespace {

// std::nullopt in expected means toInteger must refuse the value.
struct IntegerCase
{
    const char* name;
    QJsonValue value;
    std::optional<qint64> expected;
};

class QXJsonTest : public ModelTest
{
};

TEST_F(QXJsonTest, IntegerReadingAcceptsNumbersAndNumericTexts)
{
    // Text is trimmed, may carry a sign and is read up to its first non-digit, so "3abc" gives 3
    // and "12.9" gives 12. Texts with no digits, overflow, 1e300 and every non-scalar value are
    // refused, while true reads as 1.
    const IntegerCase cases[] = {
        { "whole number", QJsonValue(42), 42 },
        { "fraction truncates", QJsonValue(12.9), 12 },
        { "negative fraction truncates toward zero", QJsonValue(-12.9), -12 },
        { "numeric text", QJsonValue(QStringLiteral("1367397000999")), 1367397000999 },
        { "padded text", QJsonValue(QStringLiteral("  -7")), -7 },
        { "plus sign", QJsonValue(QStringLiteral("+5")), 5 },
        { "leading digits", QJsonValue(QStringLiteral("3abc")), 3 },
        { "decimal text", QJsonValue(QStringLiteral("12.9")), 12 },
        { "bool true", QJsonValue(true), 1 },
        { "plain text", QJsonValue(QStringLiteral("abc")), std::nullopt },
        { "empty text", QJsonValue(QString()), std::nullopt },
        { "sign only", QJsonValue(QStringLiteral("-")), std::nullopt },
        { "overflowing text", QJsonValue(QStringLiteral("99999999999999999999")), std::nullopt },
        { "huge number", QJsonValue(1e300), std::nullopt },
        { "null", QJsonValue(QJsonValue::Null), std::nullopt },
        { "array", QJsonValue(QJsonArray { 1 }), std::nullopt },
        { "object", QJsonValue(QJsonObject()), std::nullopt },
        { "undefined", QJsonValue(QJsonValue::Undefined), std::nullopt },
    };
    for (const IntegerCase& c : cases) {
        EXPECT_EQ(QXJson::toInteger(c.value), c.expected) << c.name;
        // integer() is toInteger with a fallback: for "abc" it gives -99, for 42 it gives 42.
        EXPECT_EQ(QXJson::integer(c.value, -99), c.expected.value_or(-99)) << c.name;
    }
}

TEST_F(QXJsonTest, IntegersAreReadExactlyUpTo64BitsAndRefusedBeyond)
{
    // 2^53 + 1 has no exact double, so reading it exactly shows the value never passes through a
    // double.
    const struct
    {
        const char* text;
        std::optional<qint64> expected;
    } cases[] = {
        { R"({"v":9007199254740993})", 9007199254740993 }, // 2^53 + 1
        { R"({"v":-9007199254740993})", -9007199254740993 },
        { R"({"v":9223372036854775807})", std::numeric_limits<qint64>::max() },
        { R"({"v":-9223372036854775807})", std::numeric_limits<qint64>::min() + 1 },
        // The reader cannot tell the minimum from a saturated overflow.
        { R"({"v":-9223372036854775808})", std::nullopt },
        { R"({"v":9223372036854775808})", std::nullopt },
        { R"({"v":18446744073709551616})", std::nullopt },
        { R"({"v":-9223372036854775809})", std::nullopt },
        { R"({"v":"9007199254740993"})", 9007199254740993 },
        { R"({"v":1e300})", std::nullopt },
        { R"({"v":0})", 0 },
        { R"({"v":1.5})", 1 },
    };
    for (const auto& c : cases) {
        const QJsonObject object = json(c.text);
        EXPECT_EQ(QXJson::toInteger(object.value(u"v")), c.expected) << c.text;
        // string() must give the exact decimal text of the integer. The fraction case is skipped
        // because string() keeps it as "1.5", as shown further down.
        if (c.expected && !QByteArray(c.text).contains('.')) {
            EXPECT_EQ(QXJson::string(object, u"v"), QString::number(*c.expected)) << c.text;
        }
    }
    // The id readers keep the exact 64-bit values too: ...993 and ...995 are not rounded to their
    // neighbouring doubles.
    EXPECT_EQ(QXJson::ids(json(R"({"v":[9007199254740993, 9007199254740995]})").value(u"v")),
        (QList<qint64> { 9007199254740993, 9007199254740995 }));
    EXPECT_EQ(QXJson::idTexts(json(R"({"v":9007199254740993})").value(u"v")),
        QStringList { "9007199254740993" });
}

TEST_F(QXJsonTest, Int32ClampsInsteadOfWrapping)
{
    // 4294967296 is 2^32, which clamps to INT_MAX instead of wrapping to 0. -1e12 clamps to
    // INT_MIN, and an unreadable text gives the fallback 2.
    EXPECT_EQ(
        QXJson::int32(QJsonValue(QStringLiteral("4294967296"))), std::numeric_limits<int>::max());
    EXPECT_EQ(QXJson::int32(QJsonValue(-1e12)), std::numeric_limits<int>::min());
    EXPECT_EQ(QXJson::int32(QJsonValue(QStringLiteral("x")), 2), 2);
}

TEST_F(QXJsonTest, StringNeverYieldsANullMarker)
{
    const QJsonObject object = json(R"js({"a":"text","b":null,"c":"(null)","d":12,"e":1.5,
                                        "f":true,"g":[1],"h":{},"i":"null"})js");
    EXPECT_EQ(QXJson::string(object, u"a"), QStringLiteral("text"));
    // A JSON null gives the fallback, and the text "(null)" gives an empty string.
    EXPECT_EQ(QXJson::string(object, u"b", QStringLiteral("fb")), QStringLiteral("fb"));
    EXPECT_EQ(QXJson::string(object, u"c"), QString());
    // Numbers become their decimal text, while a flag, an array or an object gives an empty
    // string.
    EXPECT_EQ(QXJson::string(object, u"d"), QStringLiteral("12"));
    EXPECT_EQ(QXJson::string(object, u"e"), QStringLiteral("1.5"));
    EXPECT_EQ(QXJson::string(object, u"f"), QString());
    EXPECT_EQ(QXJson::string(object, u"g"), QString());
    EXPECT_EQ(QXJson::string(object, u"h"), QString());
    // A real text "null" is somebody's text, not a missing value.
    EXPECT_EQ(QXJson::string(object, u"i"), QStringLiteral("null"));
    EXPECT_EQ(QXJson::string(object, u"missing"), QString());
    // has() counts a JSON null as absent but the text "(null)" as present.
    EXPECT_FALSE(QXJson::has(object, u"b"));
    EXPECT_TRUE(QXJson::has(object, u"c"));
}

TEST_F(QXJsonTest, NumbersAndFlags)
{
    // number() trims padded text such as " 116.46 ". Unreadable text and null give the fallback.
    const QJsonObject object = json(R"({"d":39.9087,"t":" 116.46 ","x":"abc","n":null,
                                        "one":1,"zero":0,"big":256,"yes":"YES","no":"no",
                                        "ten":"10","z":"0","b":true})");
    EXPECT_DOUBLE_EQ(QXJson::number(object, u"d"), 39.9087);
    EXPECT_DOUBLE_EQ(QXJson::number(object, u"t"), 116.46);
    EXPECT_DOUBLE_EQ(QXJson::number(object, u"x", -1.0), -1.0);
    EXPECT_DOUBLE_EQ(QXJson::number(object, u"n", 7.0), 7.0);

    // Any non-zero number is true, including 256, and so is "YES". Numeric texts count by their
    // value ("10" true, "0" false), and unreadable text such as "abc" keeps the fallback, here
    // true.
    EXPECT_TRUE(QXJson::boolean(object, u"one"));
    EXPECT_FALSE(QXJson::boolean(object, u"zero", true));
    EXPECT_TRUE(QXJson::boolean(object, u"big"));
    EXPECT_TRUE(QXJson::boolean(object, u"yes"));
    EXPECT_FALSE(QXJson::boolean(object, u"no", true));
    EXPECT_TRUE(QXJson::boolean(object, u"ten"));
    EXPECT_FALSE(QXJson::boolean(object, u"z", true));
    EXPECT_TRUE(QXJson::boolean(object, u"b"));
    EXPECT_TRUE(QXJson::boolean(object, u"x", true));
    EXPECT_FALSE(QXJson::boolean(object, u"missing"));
}

TEST_F(QXJsonTest, ListShapes)
{
    struct Case
    {
        const char* name;
        const char* reply;
        int items;
        qint64 count;
    };
    // listItems takes an array, or a single object as a one-item list, and skips every non-object
    // element. count reads "@count" as a number or a text and gives 0 when it is missing, null or
    // negative.
    const Case cases[] = {
        { "array", R"({"@count":30,"user":[{"id":1},{"id":2}]})", 2, 30 },
        { "one item as an object", R"({"@count":1,"user":{"id":1}})", 1, 1 },
        { "count as text", R"({"@count":"12","user":[]})", 0, 12 },
        { "non-objects skipped", R"({"@count":3,"user":[{"id":1},5,"x",null,[]]})", 1, 3 },
        { "no items key", R"({"@count":0})", 0, 0 },
        { "items are a text", R"({"user":"1 2"})", 0, 0 },
        { "items are null", R"({"user":null,"@count":null})", 0, 0 },
        { "negative count", R"({"@count":-5,"user":[]})", 0, 0 },
        { "empty reply", R"({})", 0, 0 },
    };
    for (const Case& c : cases) {
        const QJsonObject reply = json(c.reply);
        EXPECT_EQ(QXJson::listItems(reply, u"user").size(), c.items) << c.name;
        EXPECT_EQ(QXJson::count(reply), c.count) << c.name;
    }
}

TEST_F(QXJsonTest, IdListsInEveryShape)
{
    struct Case
    {
        const char* name;
        const char* value;
        QList<qint64> ids;
    };
    // Texts are split on spaces with empty parts dropped, and each array element is read the same
    // way, so "2 3" adds two ids. Fractions like 4.5, null and non-numeric parts are skipped, and
    // an object gives nothing.
    const Case cases[] = {
        { "space-joined text", R"({"v":"12 34 56"})", { 12, 34, 56 } },
        { "double spaces skipped", R"({"v":"12  34 "})", { 12, 34 } },
        { "single number", R"({"v":7})", { 7 } },
        { "single text", R"({"v":"7"})", { 7 } },
        { "array of both", R"({"v":[1,"2 3",4.5,null,"x"]})", { 1, 2, 3 } },
        { "junk parts skipped", R"({"v":"1 a&b=2 3"})", { 1, 3 } },
        { "empty text", R"({"v":""})", {} },
        { "null", R"({"v":null})", {} },
        { "object", R"({"v":{"id":"1"}})", {} },
    };
    for (const Case& c : cases) {
        const QJsonValue value = json(c.value).value(u"v");
        EXPECT_EQ(QXJson::ids(value), c.ids) << c.name;
        // idTexts must list the same ids, in the same order, as decimal texts.
        QStringList texts;
        for (qint64 id : c.ids)
            texts.append(QString::number(id));
        EXPECT_EQ(QXJson::idTexts(value), texts) << c.name;
    }
}

TEST_F(QXJsonTest, StringListTakesOneTextOrTheTextsOfAnArray)
{
    EXPECT_EQ(QXJson::stringList(QJsonValue(QStringLiteral("a"))), QStringList { "a" });
    // Only text elements are kept, and "(null)" is dropped like a null.
    const QJsonValue mixed = json(R"js({"v":["a",3,"b",null,"(null)"]})js").value(u"v");
    EXPECT_EQ(QXJson::stringList(mixed), (QStringList { "a", "b" }));
    EXPECT_TRUE(QXJson::stringList(QJsonValue(QJsonValue::Null)).isEmpty());
    EXPECT_TRUE(QXJson::stringList(QJsonValue(QJsonObject())).isEmpty());
}

TEST_F(QXJsonTest, ParseRejectsWhatIsNotJson)
{
    // parse gives an undefined value for empty bytes, non-JSON text and a cut-off object, but
    // accepts a top-level array. parseObject turns anything but an object into an empty one.
    EXPECT_TRUE(QXJson::parse(QByteArray()).isUndefined());
    EXPECT_TRUE(QXJson::parse("<html>").isUndefined());
    EXPECT_TRUE(QXJson::parse("{\"a\":").isUndefined());
    EXPECT_TRUE(QXJson::parse("[1,2]").isArray());
    EXPECT_TRUE(QXJson::parseObject("[1,2]").isEmpty());
    EXPECT_EQ(QXJson::parseObject(R"({"a":1})").value(u"a").toInt(), 1);
}

TEST_F(QXJsonTest, TruncatedRepliesNeverCrashTheReaders)
{
    // Every prefix of the fixture, at cuts of 0, 97, 194 bytes and so on, goes through parse and
    // the list readers. Every prefix must leave the count non-negative and no nickname equal to
    // "(null)".
    const QByteArray bytes = fixtureBytes(QStringLiteral("users25.json"));
    ASSERT_FALSE(bytes.isEmpty());
    for (qsizetype cut = 0; cut < bytes.size(); cut += 97) {
        const QJsonValue value = QXJson::parse(bytes.left(cut));
        const QJsonObject reply = value.toObject();
        EXPECT_GE(QXJson::count(reply), 0);
        for (const QJsonObject& item : QXJson::listItems(reply, u"user"))
            EXPECT_NE(QXJson::string(item, u"nickname"), QStringLiteral("(null)"));
    }
}

TEST_F(QXJsonTest, ServerTimesTruncateAndApplyTheOffset)
{
    // 1367397000999 ms is cut to 1367397000 s, and subtracting the offset of 90 gives 1367396910.
    // serverTimeWithoutOffset skips the subtraction, and null, non-numeric or missing values give
    // an invalid time.
    QXServerTime::setOffsetSeconds(90);
    const QJsonObject object
        = json(R"({"t":1367397000999,"s":"1367397000999","n":null,"x":"abc"})");
    EXPECT_EQ(QXJson::serverTime(object, u"t").toSecsSinceEpoch(), 1367397000 - 90);
    EXPECT_EQ(QXJson::serverTime(object, u"s").toSecsSinceEpoch(), 1367397000 - 90);
    EXPECT_EQ(QXJson::serverTimeWithoutOffset(object, u"t").toSecsSinceEpoch(), 1367397000);
    EXPECT_FALSE(QXJson::serverTime(object, u"n").isValid());
    EXPECT_FALSE(QXJson::serverTime(object, u"x").isValid());
    EXPECT_FALSE(QXJson::serverTime(object, u"missing").isValid());
}

} // namespace
