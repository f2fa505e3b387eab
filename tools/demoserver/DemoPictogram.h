#pragma once

#include <QPainter>
#include <QRectF>

// Small white pictures of what a square tile or an application is about, drawn with
// QPainter into a square box: the demo's tiles and application icons show them so
// that a glance tells them apart.
enum class DemoPictogram {
    Photo, ///< a framed landscape
    Feeling, ///< a speech bubble with a heart
    PhotoWall, ///< a grid of small pictures
    Shake, ///< a phone between two motion marks
    Apps, ///< four rounded squares
    Calendar, ///< a calendar page
    Album, ///< an open book with a picture
    Running, ///< a route from a start dot to a flag
    Dining, ///< a bowl with chopsticks
    Cards, ///< two flash cards
    Bus, ///< a bus seen from the front
    Ledger, ///< a notebook with lines and a coin
};

namespace DemoPictograms {

/// Draws `pictogram` in `colour` filling the square `box`.
void draw(QPainter& painter, DemoPictogram pictogram, const QRectF& box, const QColor& colour);

} // namespace DemoPictograms
