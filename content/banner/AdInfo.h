#pragma once

#include <QJsonObject>
#include <QPixmap>
#include <QString>
#include <memory>

class AdInfo;
using AdInfoPtr = std::shared_ptr<AdInfo>;

// One promoted entry of the banner: a picture on the media server and the target it
// leads to (a host and path without scheme), shown for `durationTime` seconds.
class AdInfo final
{
public:
    AdInfo();
    ~AdInfo();

    /// A new entry from a reply's entry; each key is taken only when present.
    [[nodiscard]] static AdInfoPtr parserAdInfoWithAdsDic(const QJsonObject& dic);

    [[nodiscard]] const QString& photoUrl() const { return m_photoUrl; }
    void setPhotoUrl(const QString& url) { m_photoUrl = url; }
    [[nodiscard]] const QString& webUrl() const { return m_webUrl; }
    void setWebUrl(const QString& url) { m_webUrl = url; }
    [[nodiscard]] const QPixmap& adPhoto() const { return m_adPhoto; }
    void setAdPhoto(const QPixmap& photo) { m_adPhoto = photo; }
    [[nodiscard]] double durationTime() const { return m_durationTime; }
    void setDurationTime(double seconds) { m_durationTime = seconds; }

private:
    QString m_photoUrl;
    QString m_webUrl;
    QPixmap m_adPhoto;
    double m_durationTime = 0;
};
