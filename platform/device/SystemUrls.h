#pragma once

#include <QList>
#include <QObject>
#include <QUrl>
#include <functional>

// Opens pages that belong to the system rather than the app: the app's page in
// the store and the device's location settings. Every URL asked for is recorded
// (tests and scripted runs check it there). The opener that really opens it is
// injectable; the default hands web addresses to the desktop and treats any
// other scheme (the phone's "prefs:" pages have no desktop counterpart) as
// having no handler. Nothing is logged. Main thread only.
class SystemUrls final : public QObject
{
    Q_OBJECT
public:
    // Returns whether something took the URL.
    using Opener = std::function<bool(const QUrl&)>;

    static inline const QString kDefaultLocationSettingsUrl
        = QStringLiteral("prefs:root=LOCATION_SERVICES");

    explicit SystemUrls(QObject* parent = nullptr);
    ~SystemUrls() override;

    // The process-wide instance, created on first use.
    [[nodiscard]] static SystemUrls& shared();
    // Drops the shared instance; the next one opens nothing (a recording opener
    // answering true) so no test launches a browser by accident.
    static void resetForTests();

    void setOpener(Opener opener);
    // The default opener: http, https and mailto through QDesktopServices.
    [[nodiscard]] static bool openWithDesktop(const QUrl& url);

    // Taken as typed; characters a URL may not hold are percent-encoded.
    void setStorePageAddress(const QString& address);
    [[nodiscard]] const QUrl& storePageUrl() const { return m_storePage; }
    void setLocationSettingsAddress(const QString& address);
    [[nodiscard]] const QUrl& locationSettingsUrl() const { return m_locationSettings; }

    // False when no address is set or nothing took the URL.
    bool openStorePage();
    bool openLocationSettings();
    bool openUrl(const QUrl& url);

    [[nodiscard]] const QList<QUrl>& openedUrls() const { return m_opened; }
    void clearOpenedUrls() { m_opened.clear(); }

signals:
    void urlOpened(const QUrl& url, bool handled);

private:
    Opener m_opener;
    QUrl m_storePage;
    QUrl m_locationSettings;
    QList<QUrl> m_opened;
};
