#pragma once

#include "platform/kit/StretchableImage.h"

#include <QString>
#include <QWidget>

// A bundle image drawn over the whole view, with a second image for the highlighted
// state (a pressed row). Either may be stretchable: caps of 0 stretch the whole image.
// The view never takes a touch, so rows under it still see their taps.
class QXMenuImageView final : public QWidget
{
    Q_OBJECT

public:
    explicit QXMenuImageView(QWidget* parent = nullptr);
    ~QXMenuImageView() override;

    void setImage(const QString& name, int leftCapWidth = 0, int topCapHeight = 0);
    void setHighlightedImage(const QString& name, int leftCapWidth = 0, int topCapHeight = 0);
    [[nodiscard]] QString imageName() const { return m_imageName; }
    [[nodiscard]] QString highlightedImageName() const { return m_highlightedName; }

    [[nodiscard]] bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted);

    /// The image's own size in points (empty without an image).
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_imageName;
    QString m_highlightedName;
    StretchableImage m_image;
    StretchableImage m_highlightedImage;
    bool m_highlighted = false;
};
