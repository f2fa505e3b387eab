/*
 * Tests whether an angle lies strictly inside a sector, treating a sector that crosses ±π as its
 * two ends joined. It also prints the sector's number and bounds to six decimals.
 */
#include "shell/menu/QXSector.h"

bool QXSector::holds(float angle) const
{
    if (wraps())
        return m_maxValue > angle || m_minValue < angle;
    return m_minValue < angle && angle < m_maxValue;
}

QString QXSector::description() const
{
    return QStringLiteral("%1 | %2, %3, %4")
        .arg(m_value)
        .arg(double(m_minValue), 0, 'f', 6)
        .arg(double(m_midValue), 0, 'f', 6)
        .arg(double(m_maxValue), 0, 'f', 6);
}
