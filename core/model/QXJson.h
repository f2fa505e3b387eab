#pragma once

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>

// Typed reads of server replies that never fail: a missing key, a JSON null or a value of
// the wrong kind gives the fallback. Keys are QStringView, so u"nickname" works as a key.
class QXJson final
{
public:
    // Object or array of a reply body; Undefined when the bytes are not JSON.
    [[nodiscard]] static QJsonValue parse(const QByteArray& bytes);
    [[nodiscard]] static QJsonObject parseObject(const QByteArray& bytes);

    // Present and not null.
    [[nodiscard]] static bool has(const QJsonObject& object, QStringView key);
    [[nodiscard]] static bool isPresent(const QJsonValue& value);

    // A text, or the decimal text of a number. Null, bool, object, array and the literal
    // "(null)" give the fallback.
    [[nodiscard]] static QString string(const QJsonValue& value, const QString& fallback = {});
    [[nodiscard]] static QString string(
        const QJsonObject& object, QStringView key, const QString& fallback = {});

    // A number (exact when it is an integer of up to 64 bits, else truncated toward zero;
    // beyond 64 bits refused) or a text that starts with an integer, as "42",
    // " -7", "12.9" or "3abc". Anything else: nullopt.
    [[nodiscard]] static std::optional<qint64> toInteger(const QJsonValue& value);
    [[nodiscard]] static qint64 integer(const QJsonValue& value, qint64 fallback = 0);
    [[nodiscard]] static qint64 integer(
        const QJsonObject& object, QStringView key, qint64 fallback = 0);
    // The same, clamped to the 32-bit range (counts, codes).
    [[nodiscard]] static int int32(const QJsonValue& value, int fallback = 0);
    [[nodiscard]] static int int32(const QJsonObject& object, QStringView key, int fallback = 0);

    // A finite number, or a text holding one.
    [[nodiscard]] static std::optional<double> toDouble(const QJsonValue& value);
    [[nodiscard]] static double number(const QJsonValue& value, double fallback = 0.0);
    [[nodiscard]] static double number(
        const QJsonObject& object, QStringView key, double fallback = 0.0);

    // true/false, a number (non-zero is true), or a text: "true"/"yes"/"y"/"t" or a
    // non-zero integer is true, "false"/"no"/"n"/"f" or zero is false.
    // (Named apart from boolean() so a key literal can never be taken for the fallback.)
    [[nodiscard]] static bool toBool(const QJsonValue& value, bool fallback = false);
    [[nodiscard]] static bool boolean(
        const QJsonObject& object, QStringView key, bool fallback = false);

    // The nested object, or an empty one.
    [[nodiscard]] static QJsonObject object(const QJsonValue& value);
    [[nodiscard]] static QJsonObject object(const QJsonObject& object, QStringView key);

    // Items of a list: an array gives its object elements (others skipped), a single
    // object gives itself (the server sends a one-item list that way), anything else none.
    [[nodiscard]] static QList<QJsonObject> listItems(const QJsonValue& value);
    [[nodiscard]] static QList<QJsonObject> listItems(const QJsonObject& reply, QStringView key);
    // "@count" of a list reply; 0 when missing. Never negative.
    [[nodiscard]] static qint64 count(const QJsonObject& reply);

    // Texts of a value that is one text or an array (non-text elements skipped).
    [[nodiscard]] static QStringList stringList(const QJsonValue& value);

    // Ids given as one text joined by spaces, as a single number or text, or as an array
    // of those. Parts that are not integers are skipped.
    [[nodiscard]] static QList<qint64> ids(const QJsonValue& value);
    // The same ids as decimal texts ("12", "34"), the form the account keeps in its sets.
    [[nodiscard]] static QStringList idTexts(const QJsonValue& value);

    // A server time in milliseconds as a device-clock date; invalid when missing.
    [[nodiscard]] static QDateTime serverTime(const QJsonObject& object, QStringView key);
    [[nodiscard]] static QDateTime serverTimeWithoutOffset(
        const QJsonObject& object, QStringView key);
};
