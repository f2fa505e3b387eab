#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <optional>

// Reads the XML form of a property list into QVariant values: dict ->
// QVariantMap, array -> QVariantList, string -> QString, real -> double,
// integer -> qint64, true/false -> bool, date -> QDateTime (UTC), data ->
// QByteArray. Anything else (an unknown element, a key without a value, text
// that is not a number, nesting deeper than kMaxDepth) fails the whole read:
// a half-read list is never returned.
class PropertyList final
{
public:
    PropertyList() = delete;

    static constexpr int kMaxDepth = 64;

    struct Result
    {
        std::optional<QVariant> value;
        QString error; // empty on success

        [[nodiscard]] bool ok() const { return value.has_value(); }
    };

    [[nodiscard]] static Result parse(const QByteArray& xml);
    [[nodiscard]] static Result readFile(const QString& path);
};
