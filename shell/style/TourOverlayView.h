#pragma once

#include "platform/kit/Control.h"

#include <QString>

class Window;

// A coach mark on screen: a full-window picture that takes every touch, so nothing below
// it reacts, and goes away when tapped. It fades in from almost clear; dismissing fades
// it back and then takes it off the window in every case, also when the fade is cut
// short, so no faint layer is left to swallow taps.
class TourOverlayView final : public Control
{
    Q_OBJECT

public:
    static constexpr int kFadeMs = 250;
    static constexpr qreal kFaintOpacity = 0.1;

    explicit TourOverlayView(const QString& imageName, QWidget* parent = nullptr);
    ~TourOverlayView() override;

    [[nodiscard]] QString imageName() const { return m_imageName; }
    [[nodiscard]] bool isDismissing() const { return m_dismissing; }

    /// Puts the mark on top of `window`, covering it, and fades it in.
    void showInWindow(Window* window);
    /// Fades the mark out, then removes it from its window (deleted).
    void dismiss();

signals:
    void dismissed();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_imageName;
    bool m_dismissing = false;
};
