#pragma once

#include <QJsonObject>
#include <QString>
#include <memory>

class QXApplication;
using QXApplicationPtr = std::shared_ptr<QXApplication>;

// An application the product's own server recommends.
class QXApplication final
{
public:
    /// From "iconUrl", "name", "description" and "downloadUrl".
    [[nodiscard]] static QXApplicationPtr objectWithDictionary(const QJsonObject& json);

    [[nodiscard]] const QString& appIconUrl() const { return m_appIconUrl; }
    void setAppIconUrl(const QString& value) { m_appIconUrl = value; }
    [[nodiscard]] const QString& appName() const { return m_appName; }
    void setAppName(const QString& value) { m_appName = value; }
    [[nodiscard]] const QString& appDescription() const { return m_appDescription; }
    void setAppDescription(const QString& value) { m_appDescription = value; }
    [[nodiscard]] const QString& appDownLink() const { return m_appDownLink; }
    void setAppDownLink(const QString& value) { m_appDownLink = value; }

    /// The record the recommendation rows read: "title", "ad_words", "icon", "url".
    [[nodiscard]] QJsonObject record() const;

private:
    QString m_appIconUrl;
    QString m_appName;
    QString m_appDescription;
    QString m_appDownLink;
};
