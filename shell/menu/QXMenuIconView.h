#pragma once

#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QWidget>

class Request;

// The avatar of the menu's profile row: a bundle default image, replaced by the image
// at a URL once it has loaded (decoded off the main thread, no larger than a screen);
// drawn with rounded corners (radius 4) and clipped to them. A new URL drops the load
// of the previous one, so a late reply never shows the wrong picture. A URL that fails
// keeps the default image.
class QXMenuIconView final : public QWidget
{
    Q_OBJECT

public:
    static constexpr qreal kCornerRadius = 4;

    explicit QXMenuIconView(QWidget* parent = nullptr);
    ~QXMenuIconView() override;

    [[nodiscard]] QString defaultImage() const { return m_defaultImage; }
    void setDefaultImage(const QString& name);
    [[nodiscard]] QString url() const { return m_url; }
    /// An http(s) URL loads through the request queue (cached); a bundle name shows at once.
    void setUrl(const QString& url);
    /// Whether the picture of the URL is shown now (not the default).
    [[nodiscard]] bool hasLoadedImage() const { return !m_loaded.isNull(); }

signals:
    void imageLoaded();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void load();
    void imageDidDecode(const QString& url, const QImage& image);

    QString m_defaultImage;
    QString m_url;
    QPixmap m_loaded;
    QPointer<Request> m_request;
};
