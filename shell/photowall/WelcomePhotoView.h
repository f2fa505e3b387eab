#pragma once

#include "platform/kit/Control.h"

#include <QPixmap>
#include <QString>

class StyledView;

// One thumbnail of the wall: the image of its URL drawn in the style
// "welcomePhotoView:" (darker while pressed) with its caption at the bottom, as high
// as the caption needs, in the style "welcomePhotoCaption". An empty URL draws an
// empty frame. Another URL forgets the previous image and its load at once.
class WelcomePhotoView final : public Control
{
    Q_OBJECT

public:
    explicit WelcomePhotoView(QWidget* parent = nullptr);
    ~WelcomePhotoView() override;

    [[nodiscard]] QString thumbUrl() const { return m_url; }
    void setThumbUrl(const QString& url);
    /// Whether the image of the current URL has arrived.
    [[nodiscard]] bool hasImage() const { return !m_image.isNull(); }

    [[nodiscard]] QString caption() const;
    /// Shows `caption` without the characters of the private-use emoji ranges.
    void setCaption(const QString& caption);
    [[nodiscard]] StyledView* captionLabel() const { return m_captionLabel; }

    /// `caption` without the private-use emoji the old clients sent, which no font here
    /// draws; every other character stays.
    [[nodiscard]] static QString strippedCaption(const QString& caption);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutCaption();
    void cancelLoad();

    StyledView* m_captionLabel = nullptr;
    QString m_url;
    QPixmap m_image;
    quint64 m_ticket = 0;
};
