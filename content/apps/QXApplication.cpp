/*
 * Maps between an application dictionary from the server and the row record that ApplicationCell
 * reads, renaming the fields each way.
 */
#include "content/apps/QXApplication.h"

#include "core/model/QXJson.h"

QXApplicationPtr QXApplication::objectWithDictionary(const QJsonObject& json)
{
    auto application = std::make_shared<QXApplication>();
    application->m_appIconUrl = QXJson::string(json, u"iconUrl");
    application->m_appName = QXJson::string(json, u"name");
    application->m_appDescription = QXJson::string(json, u"description");
    application->m_appDownLink = QXJson::string(json, u"downloadUrl");
    return application;
}

QJsonObject QXApplication::record() const
{
    // The record also carries the download link under "url", which the cell itself does not show.
    return QJsonObject { { QStringLiteral("title"), m_appName },
        { QStringLiteral("ad_words"), m_appDescription }, { QStringLiteral("icon"), m_appIconUrl },
        { QStringLiteral("url"), m_appDownLink } };
}
