/*
 * Reads typed values out of a JSON object. A missing key or a JSON null gives an empty result, and
 * a value of the wrong type fails the request with 400.
 */
#include "tools/demoserver/DemoJson.h"

#include "tools/demoserver/DemoReply.h"

#include <cmath>

namespace DemoJson {

std::optional<qint64> parseInteger(const QString& text)
{
    bool ok = false;
    // " 42 " gives 42; "4.2" or "" gives none.
    const qint64 value = text.trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

QString text(const QJsonObject& object, QStringView key, bool required)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull()) {
        if (required)
            demoFail(400);
        return {};
    }
    if (!value.isString())
        demoFail(400);
    return value.toString();
}

std::optional<qint64> integer(const QJsonObject& object, QStringView key)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    if (value.isDouble()) {
        const double number = value.toDouble();
        // Only whole numbers within 9e15 pass, which is below 2^53, where every integer is exact
        // as a double. So 3 passes, while 3.5 or 1e16 fails with 400.
        if (!std::isfinite(number) || number != std::trunc(number) || std::fabs(number) > 9e15)
            demoFail(400);
        return qint64(number);
    }
    // A string holding a whole number counts too: "12" gives 12.
    if (value.isString()) {
        const auto parsed = parseInteger(value.toString());
        if (!parsed)
            demoFail(400);
        return parsed;
    }
    demoFail(400);
}

std::optional<double> number(const QJsonObject& object, QStringView key)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    if (value.isDouble() && std::isfinite(value.toDouble()))
        return value.toDouble();
    demoFail(400);
}

QJsonObject object(const QJsonObject& object, QStringView key)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull())
        return {};
    if (!value.isObject())
        demoFail(400);
    return value.toObject();
}

} // namespace DemoJson
