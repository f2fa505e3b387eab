#pragma once

#include "platform/kit/StretchableImage.h"

#include <QPixmap>
#include <QWidget>

// The alert stack's image view: the panel's stretched background (which holds the
// labels and buttons) or the loading image, turned about its centre.
class QXAlertImageView final : public QWidget
{
    Q_OBJECT

public:
    explicit QXAlertImageView(QWidget* parent = nullptr);

    /// Drawn stretched over the whole view.
    void setImage(const StretchableImage& image);
    [[nodiscard]] StretchableImage image() const { return m_image; }

    /// The turn in radians, clockwise; 0 is upright.
    [[nodiscard]] qreal rotation() const { return m_rotation; }
    void setRotation(qreal radians);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    StretchableImage m_image;
    qreal m_rotation = 0;
};
