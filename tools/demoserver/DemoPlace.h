#pragma once

#include <QJsonObject>
#include <QString>

// Where a post was made, as a body's "location" gives it: coordinates in range and
// short place texts, or a 400 failure.
struct DemoPlace
{
    static constexpr int kMaxText = 100;

    double latitude = 0;
    double longitude = 0;
    QString city;
    QString district;
    QString street;
    QString mark;

    /// The "location" of `entity`; an entity without one is nowhere (0, 0, no texts).
    [[nodiscard]] static DemoPlace read(const QJsonObject& entity);
};
