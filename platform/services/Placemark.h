#pragma once

#include <QMetaType>
#include <QString>

// The address found for a position. A field the reply did not name is a null
// QString (isNull()); one it named empty is an empty, non-null QString.
struct Placemark
{
    QString country;
    QString state; // province or first-level administrative area
    QString city;
    QString district;
    QString street; // "route street_number"
    QString formattedAddress;

    friend bool operator==(const Placemark&, const Placemark&) = default;
};

Q_DECLARE_METATYPE(Placemark)
