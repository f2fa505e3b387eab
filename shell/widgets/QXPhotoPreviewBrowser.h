#pragma once

#include "platform/framework/image/PhotoBrowser.h"
#include "platform/framework/image/PhotoBrowserDataSource.h"

#include <QObject>
#include <QPointer>
#include <QString>

// The full-screen preview of one photo with its caption and the save, copy and e-mail
// actions. The browser it shows keeps its own copy of the photo, so the preview object
// may be dropped right after showPhotoPreviewInViewController().
class QXPhotoPreviewBrowser final : public QObject, public PhotoBrowserDataSource
{
    Q_OBJECT

public:
    QXPhotoPreviewBrowser(
        const QString& photoURL, const QString& caption, QObject* parent = nullptr);
    ~QXPhotoPreviewBrowser() override;

    [[nodiscard]] QString photoURL() const { return m_photoURL; }
    [[nodiscard]] QString caption() const { return m_caption; }
    /// The browser to be shown; null once shown and closed.
    [[nodiscard]] PhotoBrowser* photoPreviewController() const { return m_browser; }

    /// Shows the preview over the window of `presenting` (default: the key window).
    PhotoBrowser* showPhotoPreviewInViewController(QWidget* presenting = nullptr);

    [[nodiscard]] int numberOfPhotos() const override { return 1; }
    [[nodiscard]] PhotoBrowserPhoto photoAtIndex(int index) const override;

private:
    QString m_photoURL;
    QString m_caption;
    QPointer<PhotoBrowser> m_browser;
    bool m_shown = false;
};
