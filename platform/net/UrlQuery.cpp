/*
 * Builds a query string from key-value pairs kept in the order they were added, with duplicates
 * kept as separate pairs, and hides session values in URL text.
 */
#include "platform/net/UrlQuery.h"

#include <QRegularExpression>
#include <QUrl>

UrlQuery& UrlQuery::add(const QString& key, const QString& value)
{
    m_items.append({ key, value });
    return *this;
}

QString UrlQuery::toString() const
{
    QString out;
    for (const auto& [key, value] : m_items) {
        if (!out.isEmpty())
            out += QLatin1Char('&');
        out += encode(key);
        out += QLatin1Char('=');
        out += encode(value);
    }
    return out;
}

QString UrlQuery::encode(const QString& text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

QString UrlQuery::withSessionsMasked(QString url)
{
    // Group 1 keeps the separator and a letters-only key ending in "session" or "Session". The
    // value up to the next &, # or ; becomes "***". For example, "?a=1&anonymitySession=abc#x"
    // becomes "?a=1&anonymitySession=***#x".
    static const QRegularExpression token(QStringLiteral("([?&;][A-Za-z]*[Ss]ession=)[^&#;]*"));
    return url.replace(token, QStringLiteral("\\1***"));
}
