#pragma once

#include <QString>

// One sector of the publish chooser's disc: its angles in radians around the disc's
// centre (0 points right, negative angles up) and its number.
class QXSector final
{
public:
    QXSector() = default;
    QXSector(float minValue, float midValue, float maxValue, int value)
        : m_minValue(minValue)
        , m_midValue(midValue)
        , m_maxValue(maxValue)
        , m_value(value)
    { }

    [[nodiscard]] float minValue() const { return m_minValue; }
    void setMinValue(float value) { m_minValue = value; }
    [[nodiscard]] float midValue() const { return m_midValue; }
    void setMidValue(float value) { m_midValue = value; }
    [[nodiscard]] float maxValue() const { return m_maxValue; }
    void setMaxValue(float value) { m_maxValue = value; }
    [[nodiscard]] int value() const { return m_value; }
    void setValue(int value) { m_value = value; }

    /// Crosses ±π (its minimum positive, its maximum negative).
    [[nodiscard]] bool wraps() const { return m_minValue > 0 && m_maxValue < 0; }
    /// Whether `angle` lies strictly inside: a border angle belongs to no sector.
    [[nodiscard]] bool holds(float angle) const;

    /// "value | min, mid, max".
    [[nodiscard]] QString description() const;

private:
    float m_minValue = 0;
    float m_midValue = 0;
    float m_maxValue = 0;
    int m_value = 0;
};
