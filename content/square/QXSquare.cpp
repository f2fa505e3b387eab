/*
 * Builds a square tile from a reply entry, with "url" as its picture and "iPhoneDirectTo" as its
 * link.
 */
#include "content/square/QXSquare.h"

#include "core/model/QXJson.h"

QXSquare::QXSquare(QString iconUrl, QString link)
    : m_iconUrl(std::move(iconUrl))
    , m_link(std::move(link))
{ }

QXSquare::~QXSquare() = default;

QXSquarePtr QXSquare::fromEntry(const QJsonObject& entry)
{
    return std::make_shared<QXSquare>(
        QXJson::string(entry, u"url"), QXJson::string(entry, u"iPhoneDirectTo"));
}
