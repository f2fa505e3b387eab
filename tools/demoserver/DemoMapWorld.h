#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>

// The demo world's map: main roads, water, parks and place names around the seeded
// places of its two districts (central Beijing and central Shanghai), written by hand
// as a small description and read once. Points are on the Mercator plane (the whole
// world is 1 x 1, y growing south), as tiles are cut from it.
class DemoMapWorld final
{
public:
    enum class Kind {
        Highway, // ring roads and elevated roads
        Avenue,
        Street,
        River, // a line `widthMetres` wide
        Water, // areas
        Park,
        Site, // a landmark's grounds
        Place, // a name at a point
        District, // a district's name, seen from further out
    };

    struct Feature
    {
        Kind kind;
        QString name;
        double widthMetres = 0;
        QList<QPointF> points; // on the Mercator plane
        QRectF bounds;
    };

    [[nodiscard]] static const DemoMapWorld& world();
    /// Reads a description: one feature a line, "kind name [width] : lat,lon lat,lon ...";
    /// "-" as name for none; "#" starts a comment. Lines it cannot read are skipped.
    [[nodiscard]] static DemoMapWorld parse(const QString& description);

    [[nodiscard]] const QList<Feature>& features() const { return m_features; }

private:
    QList<Feature> m_features;
};
