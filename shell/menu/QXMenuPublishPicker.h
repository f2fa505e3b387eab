#pragma once

#include "platform/kit/Control.h"
#include "shell/menu/QXSector.h"

#include <QHash>
#include <QList>
#include <QTransform>
#include <functional>

// The publish chooser at the side menu's left edge: a disc of five equal sectors drawn
// as a wheel (that never turns). A touch that begins on the ring, 40 to 100 points from
// the centre, selects the sector under the point where it began, wherever the finger is
// lifted; at touch-up-inside the menu runs that sector's action (runTouchedAction()). The menu
// places the disc so that only its right part is on the screen:
//
//       2  \  1  /        sector 1: upper right (-72°)
//   ---------(+)-----  0  sector 0: right (0°)
//       3  /  4  \        sector 4: lower right (72°); 2 and 3 lie off the screen
//
// Angles are in radians around the centre with y growing downwards: 0 points right,
// negative angles up. Border angles belong to no sector.
class QXMenuPublishPicker final : public Control
{
    Q_OBJECT

public:
    static constexpr int kNumberOfSections = 5;
    /// The system's "not found": no sector is selected.
    static constexpr int kNotFound = 2147483647;
    static constexpr qreal kInnerRadius = 40;
    static constexpr qreal kOuterRadius = 100;

    explicit QXMenuPublishPicker(QWidget* parent = nullptr);
    ~QXMenuPublishPicker() override;

    /// Whether the last touch ended with a selection.
    [[nodiscard]] bool isTouched() const { return m_touched; }
    /// The selected sector's number, kNotFound while none is.
    [[nodiscard]] int touchedValue() const { return m_touchedValue; }
    [[nodiscard]] int numberOfSections() const { return kNumberOfSections; }
    [[nodiscard]] const QList<QXSector>& sections() const { return m_sections; }
    /// The angle where the last tracked touch began.
    [[nodiscard]] float startAngle() const { return m_startAngle; }

    /// What choosing `sector` does; a sector without one does nothing.
    void setSectorAction(int sector, std::function<void()> action);
    /// Runs the action of the sector the last touch selected, if any; true when one ran.
    bool runTouchedAction();

    /// Distance from `point` to the middle of the control.
    [[nodiscard]] float calculateDistanceFromCenter(const QPointF& point) const;

    /// The sectors for `count`, walked from 0 clockwise-negative (odd counts) in float,
    /// as the wheel has always been laid out.
    [[nodiscard]] static QList<QXSector> buildSections(int count);

protected:
    bool beginTracking(const QPointF& point) override;
    bool continueTracking(const QPointF& point) override;
    void endTracking(const QPointF& point) override;
    void paintEvent(QPaintEvent* event) override;

private:
    [[nodiscard]] static QList<QXSector> buildOddSections(int count);
    [[nodiscard]] static QList<QXSector> buildEvenSections(int count);

    QList<QXSector> m_sections;
    QHash<int, std::function<void()>> m_sectorActions;
    QTransform m_rotatingTransform; // the wheel's turn: always none
    float m_startAngle = 0;
    int m_touchedValue = kNotFound;
    bool m_touched = false;
};
