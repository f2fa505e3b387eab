#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <concepts>

// Builds the query part of a URL. Every key and value is percent-encoded
// (all but the unreserved characters A-Z a-z 0-9 - . _ ~), so a value holding
// "&", "=", "#", "+", "%", spaces or non-ASCII text stays one value.
class UrlQuery final
{
public:
    UrlQuery() = default;

    UrlQuery& add(const QString& key, const QString& value);
    template <std::integral T> UrlQuery& add(const QString& key, T value)
    {
        return add(key, QString::number(value));
    }

    [[nodiscard]] bool isEmpty() const { return m_items.isEmpty(); }
    [[nodiscard]] const QList<QPair<QString, QString>>& items() const { return m_items; }
    // "k=v&k2=v2", fully encoded ASCII.
    [[nodiscard]] QString toString() const;

    [[nodiscard]] static QString encode(const QString& text);
    /// `url` (a URL as text) with the value of every session key ("session",
    /// "anonymitySession", ...) masked: fit for a log line or an address shown on screen.
    [[nodiscard]] static QString withSessionsMasked(QString url);

private:
    QList<QPair<QString, QString>> m_items;
};
