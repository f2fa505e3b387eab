#pragma once

#include "platform/kit/Control.h"

#include <QColor>
#include <QPointer>

class QVariantAnimation;

// An on/off switch, 79 x 27. A tap flips it; dragging the knob sets it by where the
// knob is let go. Either sends valueChanged once when the value changed; setOn() from
// code sends nothing.
class Switch : public Control
{
    Q_OBJECT

public:
    static constexpr int kWidth = 79;
    static constexpr int kHeight = 27;

    explicit Switch(QWidget* parent = nullptr);
    ~Switch() override;

    [[nodiscard]] bool isOn() const { return m_on; }
    /// Sets the value without a control event; `animated` slides the knob.
    void setOn(bool on, bool animated = false);

    [[nodiscard]] QColor onTintColor() const { return m_onTintColor; }
    void setOnTintColor(const QColor& color);

    /// Knob position, 0 (off) to 1 (on); moves during a drag or an animation.
    [[nodiscard]] qreal knobPosition() const { return m_knob; }

    [[nodiscard]] QSize sizeHint() const override;

protected:
    bool beginTracking(const QPointF& point) override;
    bool continueTracking(const QPointF& point) override;
    void endTracking(const QPointF& point) override;
    void cancelTracking() override;
    void paintEvent(QPaintEvent* event) override;

private:
    void moveKnob(qreal to, bool animated);
    [[nodiscard]] qreal knobTravel() const;

    bool m_on = false;
    qreal m_knob = 0;
    qreal m_dragStartX = 0;
    qreal m_dragStartKnob = 0;
    bool m_dragged = false;
    QColor m_onTintColor { 0, 127, 234 };
    QPointer<QVariantAnimation> m_animation;
};
