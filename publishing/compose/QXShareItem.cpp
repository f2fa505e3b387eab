/*
 * Keeps one share flag per micro-blog and turns the flags that are on into the JSON object that
 * the publish bodies use as their connect part.
 */
#include "publishing/compose/QXShareItem.h"

void QXShareItem::setShare(bool share, int type)
{
    switch (type) {
    case QXThirdPartSina:
        m_shareToSina = share;
        break;
    case QXThirdPartTencent:
        m_shareToTenr = share;
        break;
    case QXThirdPartRenren:
        m_shareToRenr = share;
        break;
    // Any other type leaves all three flags untouched.
    default:
        break;
    }
}

QJsonObject QXShareItem::connect() const
{
    QJsonObject part;
    if (m_shareToSina)
        part.insert(QStringLiteral("sinaStatus"), 1);
    if (m_shareToTenr)
        part.insert(QStringLiteral("tencentStatus"), 1);
    if (m_shareToRenr)
        part.insert(QStringLiteral("renrenStatus"), 1);
    return part;
}
