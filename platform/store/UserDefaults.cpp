/*
 * Keeps the user defaults as one JSON object in memory, loaded from defaults.json in the data
 * directory when the shared instance is first made. Readers convert whatever JSON type a key holds
 * into the type asked for, or return the caller's fallback; writers turn QVariants into JSON
 * through toJson(), let applyValue() drop changes that change nothing, and hand the whole object
 * to m_saver only when something changed. synchronize() flushes the saver, a post routine calls it
 * when the application ends, and the first write failure is reported once through a process-wide
 * handler.
 */
#include "platform/store/UserDefaults.h"

#include "platform/base/SingletonResets.h"
#include "platform/store/AppPaths.h"
#include "platform/store/MainThreadCheck.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QLocale>
#include <QThread>
#include <QVariant>
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

std::unique_ptr<UserDefaults> UserDefaults::s_standard;

namespace {

// A function-local static, so the handler can be set before any instance exists and survives
// resetForTests().
std::function<void()>& writeFailureHandler()
{
    static std::function<void()> handler;
    return handler;
}

QString dateText(const QDateTime& date)
{
    // Stored as UTC with milliseconds, so the same instant gives the same text whatever the local
    // zone.
    return date.toUTC().toString(Qt::ISODateWithMs);
}

// The exact integer a JSON number holds (Qt keeps integer literals as 64-bit
// integers); nothing for a fraction or a number beyond 64 bits.
std::optional<qint64> exactInteger(const QJsonValue& value)
{
    if (!value.isDouble())
        return std::nullopt;
    const QVariant stored = value.toVariant();
    // Qt's reader saturates a literal below the 64-bit range to the minimum.
    if (stored.typeId() == QMetaType::LongLong
        && stored.toLongLong() != std::numeric_limits<qint64>::min())
        return stored.toLongLong();
    const double d = value.toDouble();
    // 9.2e18 stays below 2^63 (about 9.22e18), so the cast cannot overflow; for example 1.5 and
    // 1e19 both give nothing.
    if (!std::isfinite(d) || std::trunc(d) != d || std::fabs(d) >= 9.2e18)
        return std::nullopt;
    return static_cast<qint64>(d);
}

qint64 clampedInteger(const QJsonValue& value)
{
    if (const auto exact = exactInteger(value))
        return *exact;
    // A fraction truncates toward zero (2.7 gives 2, -2.7 gives -2) and larger values clamp, e.g.
    // 1e30 gives 9007199254740992; NaN gives 0.
    const double number = value.toDouble();
    if (std::isnan(number))
        return 0;
    constexpr double kMax = 9007199254740992.0; // 2^53: beyond this a double skips integers
    return static_cast<qint64>(std::clamp(std::trunc(number), -kMax, kMax));
}

QString numberText(const QJsonValue& value)
{
    if (const auto exact = exactInteger(value))
        return QString::number(*exact);
    // The shortest text that reads back to the same double, e.g. 0.1 gives "0.1".
    return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
}

} // namespace

UserDefaults& UserDefaults::standard()
{
    SingletonResets::addOnce<&UserDefaults::resetForTests>();
    assertOnMainThread("UserDefaults");
    if (!s_standard) {
        s_standard.reset(
            new UserDefaults(AppPaths::dataDirectory() + QStringLiteral("/defaults.json")));
        // The last changes reach the file while Qt still stands (the instance itself
        // goes with the program's statics).
        static bool flushesAtExit = false;
        // The flag keeps one post routine per application and is cleared when it runs, so an
        // instance made under a later QCoreApplication registers again; the routine reads
        // s_standard at exit, so an instance made after resetForTests is flushed too.
        if (!flushesAtExit && QCoreApplication::instance()) {
            flushesAtExit = true;
            qAddPostRoutine([] {
                flushesAtExit = false;
                if (s_standard)
                    s_standard->synchronize();
            });
        }
    }
    return *s_standard;
}

void UserDefaults::resetForTests()
{
    s_standard.reset();
}

// m_values and m_saver are both built from m_file, so m_file must stay declared before them.
UserDefaults::UserDefaults(const QString& path)
    : m_file(path, JsonObjectFile::Access::OwnerOnly)
    , m_values(m_file.load())
    , m_saver(m_file, [this] { tellWriteFailure(); })
{ }

UserDefaults::~UserDefaults() = default;

QStringList UserDefaults::keys() const
{
    return m_values.keys();
}

bool UserDefaults::contains(const QString& key) const
{
    return m_values.contains(key);
}

QVariant UserDefaults::value(const QString& key) const
{
    const auto it = m_values.constFind(key);
    // A missing key gives an invalid QVariant.
    return it == m_values.constEnd() ? QVariant() : it->toVariant();
}

QString UserDefaults::stringValue(const QString& key) const
{
    const QJsonValue v = m_values.value(key);
    if (v.isString())
        return v.toString();
    // Numbers come back as text, e.g. 42 gives "42" and 0.5 gives "0.5"; booleans, arrays and
    // objects give an empty text.
    if (v.isDouble())
        return numberText(v);
    return {};
}

qint64 UserDefaults::integerValue(const QString& key, qint64 fallback) const
{
    const QJsonValue v = m_values.value(key);
    if (v.isDouble())
        return clampedInteger(v);
    if (v.isBool())
        return v.toBool() ? 1 : 0;
    if (v.isString()) {
        bool ok = false;
        // Trimmed, so " 12 " gives 12; "12abc" or an empty text gives the fallback.
        const qint64 number = v.toString().trimmed().toLongLong(&ok);
        return ok ? number : fallback;
    }
    return fallback;
}

double UserDefaults::doubleValue(const QString& key, double fallback) const
{
    const QJsonValue v = m_values.value(key);
    if (v.isDouble())
        return v.toDouble();
    if (v.isBool())
        return v.toBool() ? 1.0 : 0.0;
    if (v.isString()) {
        bool ok = false;
        const double number = v.toString().trimmed().toDouble(&ok);
        return ok ? number : fallback;
    }
    return fallback;
}

bool UserDefaults::boolValue(const QString& key, bool fallback) const
{
    const QJsonValue v = m_values.value(key);
    if (v.isBool())
        return v.toBool();
    // Any nonzero number counts as true.
    if (v.isDouble())
        return v.toDouble() != 0.0;
    if (v.isString()) {
        // Case and surrounding spaces are ignored, so " Yes " is true; other words such as "on"
        // give the fallback.
        const QString text = v.toString().trimmed().toLower();
        if (text == u"1" || text == u"true" || text == u"yes")
            return true;
        if (text == u"0" || text == u"false" || text == u"no")
            return false;
    }
    return fallback;
}

QStringList UserDefaults::stringList(const QString& key) const
{
    const QJsonValue v = m_values.value(key);
    QStringList list;
    if (v.isArray()) {
        // Booleans, nulls, arrays and objects inside are skipped, so the list may be shorter than
        // the array.
        for (const QJsonValue& item : v.toArray()) {
            if (item.isString())
                list.append(item.toString());
            else if (item.isDouble())
                list.append(numberText(item));
        }
    } else if (v.isString()) {
        list.append(v.toString());
    }
    return list;
}

QDateTime UserDefaults::dateValue(const QString& key) const
{
    return dateFromJson(m_values.value(key));
}

QVariantMap UserDefaults::mapValue(const QString& key) const
{
    const QJsonValue v = m_values.value(key);
    return v.isObject() ? v.toObject().toVariantMap() : QVariantMap();
}

QMap<QString, QDateTime> UserDefaults::dateMapValue(const QString& key) const
{
    QMap<QString, QDateTime> map;
    const QJsonValue v = m_values.value(key);
    if (!v.isObject())
        return map;
    const QJsonObject object = v.toObject();
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        const QDateTime date = dateFromJson(it.value());
        // Entries that are not readable dates are dropped rather than kept as invalid.
        if (date.isValid())
            map.insert(it.key(), date);
    }
    return map;
}

void UserDefaults::setValue(const QString& key, const QVariant& value)
{
    assertOnMainThread("UserDefaults");
    // applyValue() reports whether anything changed; an unchanged value writes nothing.
    if (applyValue(key, toJson(value)))
        write();
}

void UserDefaults::setDateMap(const QString& key, const QMap<QString, QDateTime>& map)
{
    QJsonObject object;
    for (auto it = map.constBegin(); it != map.constEnd(); ++it)
        object.insert(it.key(), dateText(it.value()));
    assertOnMainThread("UserDefaults");
    if (applyValue(key, object))
        write();
}

void UserDefaults::setValues(const QVariantMap& values)
{
    assertOnMainThread("UserDefaults");
    bool changed = false;
    for (auto it = values.constBegin(); it != values.constEnd(); ++it)
        changed = applyValue(it.key(), toJson(it.value())) || changed;
    if (changed)
        write();
}

void UserDefaults::remove(const QString& key)
{
    assertOnMainThread("UserDefaults");
    // Removing a key that is not there writes nothing.
    if (m_values.contains(key)) {
        m_values.remove(key);
        write();
    }
}

void UserDefaults::remove(const QStringList& keys)
{
    assertOnMainThread("UserDefaults");
    bool changed = false;
    for (const QString& key : keys) {
        if (m_values.contains(key)) {
            m_values.remove(key);
            changed = true;
        }
    }
    if (changed)
        write();
}

QJsonValue UserDefaults::toJson(const QVariant& value)
{
    // Invalid and null variants become Undefined, which applyValue() takes as a removal.
    if (!value.isValid() || value.isNull())
        return QJsonValue(QJsonValue::Undefined);
    switch (value.typeId()) {
    case QMetaType::QDateTime:
        return dateText(value.toDateTime());
    case QMetaType::QDate:
        // A bare date is stored as midnight UTC of that day.
        return dateText(value.toDate().startOfDay(Qt::UTC));
    case QMetaType::QStringList: {
        QJsonArray array;
        for (const QString& text : value.toStringList())
            array.append(text);
        return array;
    }
    case QMetaType::QVariantList: {
        QJsonArray array;
        for (const QVariant& item : value.toList()) {
            const QJsonValue json = toJson(item);
            // In a list an empty item becomes JSON null so later items keep their positions; in a
            // map it is left out instead.
            array.append(json.isUndefined() ? QJsonValue() : json);
        }
        return array;
    }
    case QMetaType::QVariantMap: {
        QJsonObject object;
        const QVariantMap map = value.toMap();
        for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
            const QJsonValue json = toJson(it.value());
            if (!json.isUndefined())
                object.insert(it.key(), json);
        }
        return object;
    }
    case QMetaType::QJsonValue:
        return value.toJsonValue();
    case QMetaType::QJsonObject:
        return value.toJsonObject();
    case QMetaType::QJsonArray:
        return value.toJsonArray();
    default:
        // Plain types such as int, double, bool and QString go through fromVariant.
        return QJsonValue::fromVariant(value);
    }
}

QDateTime UserDefaults::dateFromJson(const QJsonValue& value)
{
    if (value.isString()) {
        QDateTime date = QDateTime::fromString(value.toString(), Qt::ISODateWithMs);
        // A text without an offset is read as local time before it is turned into UTC; an
        // unreadable text gives an invalid date.
        return date.isValid() ? date.toUTC() : QDateTime();
    }
    if (value.isDouble()) {
        // A number counts seconds since the epoch, fractions kept to the millisecond, e.g. 1.5
        // gives 1500 ms.
        const double seconds = value.toDouble();
        // Beyond what a date can hold (and what a millisecond count fits in).
        if (!std::isfinite(seconds) || std::abs(seconds) > 8.64e12)
            return {};
        return QDateTime::fromMSecsSinceEpoch(
            static_cast<qint64>(std::llround(seconds * 1000.0)), Qt::UTC);
    }
    return {};
}

bool UserDefaults::applyValue(const QString& key, const QJsonValue& value)
{
    // Undefined and null both remove the key; a missing key then changes nothing.
    if (value.isUndefined() || value.isNull()) {
        if (!m_values.contains(key))
            return false;
        m_values.remove(key);
        return true;
    }
    const auto it = m_values.constFind(key);
    // QJsonValue compares by content, so setting the same value twice writes once.
    if (it != m_values.constEnd() && *it == value)
        return false;
    m_values.insert(key, value);
    return true;
}

void UserDefaults::setWriteFailureHandler(std::function<void()> handler)
{
    // Replaces any earlier handler; an empty function turns the report off.
    writeFailureHandler() = std::move(handler);
}

void UserDefaults::write()
{
    // A failed write keeps the values in memory; the next change tries again.
    m_saver.save(m_values);
}

bool UserDefaults::synchronize()
{
    assertOnMainThread("UserDefaults");
    // Returns whether the saver's flush reached the file.
    return m_saver.flush();
}

void UserDefaults::tellWriteFailure()
{
    // Reported once per instance; the flag is not cleared here, so later failures stay silent
    // until a new instance is made.
    if (m_toldWriteFailure)
        return;
    m_toldWriteFailure = true; // the file has said why, once
    if (writeFailureHandler())
        writeFailureHandler()();
}
