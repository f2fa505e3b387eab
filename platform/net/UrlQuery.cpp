#include "platform/net/UrlQuery.h"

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
