/*
 * Turns loosely typed server replies into Qt values without ever failing: each public read looks
 * up a key, converts what it finds through the helpers in the anonymous namespace, and falls back
 * on anything it cannot use. Integer reads share one path, toInteger, which sends numbers to
 * integerOfNumber and texts to integerPrefix; int32, serverTime and the id lists build on it. Text
 * reads go through string(), which prints exact integers and other numbers through numberText. The
 * helpers keep no state.
 */
#include "core/model/QXJson.h"

#include "core/model/QXServerTime.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QVariant>
#include <cmath>
#include <limits>

namespace {

// Just below 2^63 (about 9.223e18), so any double under it in magnitude converts to qint64 without
// overflow.
constexpr double kInt64Limit = 9.2e18;

std::optional<qint64> integerFromDouble(double value)
{
    // NaN, infinities and anything at or past the limit give nullopt instead of an undefined cast;
    // for example, 1e19 is refused and -12.0 gives -12.
    if (!std::isfinite(value) || std::fabs(value) >= kInt64Limit)
        return std::nullopt;
    return qint64(value);
}

// The exact integer of a JSON number: Qt keeps an integer literal that fits 64 bits
// as an integer, which a trip through double would round above 2^53.
std::optional<qint64> exactInteger(const QJsonValue& value)
{
    if (!value.isDouble())
        return std::nullopt;
    const QVariant stored = value.toVariant();
    if (stored.typeId() == QMetaType::LongLong) {
        // Qt's reader saturates a literal below the 64-bit range to the minimum, so
        // the minimum itself cannot be told from an overflow: refused.
        const qint64 exact = stored.toLongLong();
        if (exact == std::numeric_limits<qint64>::min())
            return std::nullopt;
        return exact;
    }
    const double d = value.toDouble();
    // A fraction is not an integer here: 2.5 gives nullopt, while 3.0 stored as a double passes on
    // to the range check.
    if (std::trunc(d) != d)
        return std::nullopt;
    return integerFromDouble(d);
}

// A JSON number read as an integer: exact when it is one, else cut toward zero; a
// number beyond 64 bits is refused.
std::optional<qint64> integerOfNumber(const QJsonValue& value)
{
    // Fractions fall through: 12.9 fails exactInteger, is not whole, and truncates to 12; -3.7
    // gives -3.
    if (const auto exact = exactInteger(value))
        return exact;
    const double d = value.toDouble();
    // A whole number that reaches this point was already refused by exactInteger for its range,
    // for example 1e20, so it stays refused.
    if (std::trunc(d) == d)
        return std::nullopt; // a whole number beyond 64 bits
    return integerFromDouble(d);
}

// Leading integer of a text, the way old clients read numeric texts.
std::optional<qint64> integerPrefix(QStringView text)
{
    // Skips leading white space and one sign, then reads decimal digits up to the first non-digit:
    // " -7" gives -7, "12.9" gives 12, "3abc" gives 3, and "abc" or "-" gives nullopt.
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text[i].isSpace())
        ++i;
    bool negative = false;
    if (i < n && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    const qsizetype digitsStart = i;
    quint64 magnitude = 0;
    bool overflow = false;
    while (i < n && text[i] >= u'0' && text[i] <= u'9') {
        const auto digit = quint64(text[i].unicode() - u'0');
        // The check comes before the multiply, so magnitude never passes the qint64 maximum. Once
        // overflow is set, the whole text is refused but its remaining digits are still consumed:
        // "9223372036854775808", one past the maximum, gives nullopt.
        if (magnitude > (quint64(std::numeric_limits<qint64>::max()) - digit) / 10)
            overflow = true;
        else
            magnitude = magnitude * 10 + digit;
        ++i;
    }
    if (i == digitsStart || overflow)
        return std::nullopt;
    return negative ? -qint64(magnitude) : qint64(magnitude);
}

QString numberText(double value)
{
    if (!std::isfinite(value))
        return {};
    // Whole values below 9e15 print without a fraction (3.0 gives "3"); the rest use up to 15
    // significant digits, so 0.1 gives "0.1" and 1e20 gives "1e+20".
    if (std::trunc(value) == value && std::fabs(value) < 9.0e15)
        return QString::number(qint64(value));
    return QString::number(value, 'g', 15);
}

int clampToInt(qint64 value)
{
    // Saturates rather than wraps: 5000000000 becomes 2147483647 and -5000000000 becomes
    // -2147483648.
    return int(qBound(
        qint64(std::numeric_limits<int>::min()), value, qint64(std::numeric_limits<int>::max())));
}

void appendIdParts(const QString& text, QList<qint64>* out)
{
    // Splits on single spaces and drops the empty parts, so "12  34 x" yields 12 and 34; a part
    // such as "12a" fails toLongLong and is skipped.
    for (const QStringView part : QStringView(text).split(u' ', Qt::SkipEmptyParts)) {
        bool ok = false;
        const qint64 id = part.toLongLong(&ok);
        if (ok)
            out->append(id);
    }
}

void appendIds(const QJsonValue& value, QList<qint64>* out)
{
    switch (value.type()) {
    case QJsonValue::String:
        appendIdParts(value.toString(), out);
        break;
    case QJsonValue::Double:
        // Whole numbers only; exact above 2^53.
        if (const auto id = exactInteger(value))
            out->append(*id);
        break;
    // Booleans, objects, arrays and null add nothing, so an array nested inside an id array is
    // skipped.
    default:
        break;
    }
}

} // namespace

QJsonValue QXJson::parse(const QByteArray& bytes)
{
    QJsonParseError error {};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    // A parse error, or a document that is neither an object nor an array, gives Undefined, which
    // every read here treats as missing.
    if (error.error != QJsonParseError::NoError)
        return QJsonValue(QJsonValue::Undefined);
    if (document.isObject())
        return document.object();
    if (document.isArray())
        return document.array();
    return QJsonValue(QJsonValue::Undefined);
}

QJsonObject QXJson::parseObject(const QByteArray& bytes)
{
    return parse(bytes).toObject();
}

bool QXJson::isPresent(const QJsonValue& value)
{
    return !value.isNull() && !value.isUndefined();
}

bool QXJson::has(const QJsonObject& object, QStringView key)
{
    return isPresent(object.value(key));
}

QString QXJson::string(const QJsonValue& value, const QString& fallback)
{
    if (value.isString()) {
        QString text = value.toString();
        // A text some old client built from a missing value; never show it.
        if (text == u"(null)")
            return fallback;
        return text;
    }
    if (value.isDouble()) {
        // Integer numbers print exactly, so 9007199254740993 keeps its last digit instead of
        // rounding through double.
        if (const auto exact = exactInteger(value))
            return QString::number(*exact);
        QString text = numberText(value.toDouble());
        return text.isEmpty() ? fallback : text;
    }
    return fallback;
}

QString QXJson::string(const QJsonObject& object, QStringView key, const QString& fallback)
{
    return string(object.value(key), fallback);
}

std::optional<qint64> QXJson::toInteger(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::Double:
        return integerOfNumber(value);
    case QJsonValue::String:
        return integerPrefix(value.toString());
    case QJsonValue::Bool:
        return value.toBool() ? 1 : 0;
    default:
        return std::nullopt;
    }
}

qint64 QXJson::integer(const QJsonValue& value, qint64 fallback)
{
    return toInteger(value).value_or(fallback);
}

qint64 QXJson::integer(const QJsonObject& object, QStringView key, qint64 fallback)
{
    return integer(object.value(key), fallback);
}

int QXJson::int32(const QJsonValue& value, int fallback)
{
    const auto result = toInteger(value);
    return result ? clampToInt(*result) : fallback;
}

int QXJson::int32(const QJsonObject& object, QStringView key, int fallback)
{
    return int32(object.value(key), fallback);
}

std::optional<double> QXJson::toDouble(const QJsonValue& value)
{
    if (value.isDouble()) {
        const double d = value.toDouble();
        return std::isfinite(d) ? std::optional<double>(d) : std::nullopt;
    }
    if (value.isString()) {
        bool ok = false;
        // Texts are trimmed first, so " 2.5 " gives 2.5; a text that parses to a non-finite value
        // is refused like unparsable text.
        const double d = value.toString().trimmed().toDouble(&ok);
        if (ok && std::isfinite(d))
            return d;
    }
    return std::nullopt;
}

double QXJson::number(const QJsonValue& value, double fallback)
{
    return toDouble(value).value_or(fallback);
}

double QXJson::number(const QJsonObject& object, QStringView key, double fallback)
{
    return number(object.value(key), fallback);
}

bool QXJson::toBool(const QJsonValue& value, bool fallback)
{
    if (value.isBool())
        return value.toBool();
    if (value.isDouble()) {
        const double d = value.toDouble();
        return std::isfinite(d) ? d != 0.0 : fallback;
    }
    if (value.isString()) {
        const QString text = value.toString().trimmed().toLower();
        if (text == u"true" || text == u"yes" || text == u"y" || text == u"t")
            return true;
        if (text == u"false" || text == u"no" || text == u"n" || text == u"f")
            return false;
        // Anything that is not one of the words above falls to the integer prefix: "2" and "-1"
        // are true, "0" is false, and "maybe" gives the fallback.
        if (const auto n = integerPrefix(text))
            return *n != 0;
    }
    return fallback;
}

bool QXJson::boolean(const QJsonObject& object, QStringView key, bool fallback)
{
    return toBool(object.value(key), fallback);
}

QJsonObject QXJson::object(const QJsonValue& value)
{
    return value.isObject() ? value.toObject() : QJsonObject();
}

QJsonObject QXJson::object(const QJsonObject& object, QStringView key)
{
    return QXJson::object(object.value(key));
}

QList<QJsonObject> QXJson::listItems(const QJsonValue& value)
{
    QList<QJsonObject> items;
    if (value.isObject()) {
        items.append(value.toObject());
    } else if (value.isArray()) {
        const QJsonArray array = value.toArray();
        items.reserve(array.size());
        for (const QJsonValue& element : array) {
            if (element.isObject())
                items.append(element.toObject());
        }
    }
    return items;
}

QList<QJsonObject> QXJson::listItems(const QJsonObject& reply, QStringView key)
{
    return listItems(reply.value(key));
}

qint64 QXJson::count(const QJsonObject& reply)
{
    // A negative "@count" becomes 0, and a missing or unreadable one gives the fallback 0.
    return qMax<qint64>(0, integer(reply, u"@count", 0));
}

QStringList QXJson::stringList(const QJsonValue& value)
{
    QStringList list;
    if (value.isArray()) {
        // Array elements must be texts themselves: a number element is skipped, and "(null)"
        // elements are dropped as string() would drop them.
        for (const QJsonValue& element : value.toArray()) {
            if (element.isString() && element.toString() != u"(null)")
                list.append(element.toString());
        }
    } else {
        // A single value goes through string(), so a number becomes its decimal text, and an empty
        // or unusable value yields an empty list.
        const QString text = string(value);
        if (!text.isEmpty())
            list.append(text);
    }
    return list;
}

QList<qint64> QXJson::ids(const QJsonValue& value)
{
    QList<qint64> result;
    if (value.isArray()) {
        // Each element is read the same way as a single value, so ["1 2", 3] gives 1, 2 and 3 in
        // that order; duplicates are kept.
        for (const QJsonValue& element : value.toArray())
            appendIds(element, &result);
    } else {
        appendIds(value, &result);
    }
    return result;
}

QStringList QXJson::idTexts(const QJsonValue& value)
{
    QStringList texts;
    const QList<qint64> list = ids(value);
    texts.reserve(list.size());
    for (const qint64 id : list)
        texts.append(QString::number(id));
    return texts;
}

QDateTime QXJson::serverTime(const QJsonObject& object, QStringView key)
{
    // Milliseconds go through the integer rules, so a text such as "1500000000000" works; a
    // missing, null or unreadable value gives an invalid QDateTime.
    const auto millis = toInteger(object.value(key));
    return millis ? QXServerTime::fromServerMillis(double(*millis)) : QDateTime();
}

QDateTime QXJson::serverTimeWithoutOffset(const QJsonObject& object, QStringView key)
{
    const auto millis = toInteger(object.value(key));
    return millis ? QXServerTime::fromServerMillisWithoutOffset(double(*millis)) : QDateTime();
}
