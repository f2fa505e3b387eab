#pragma once

#include <QWidget>

class MapView;
class QLabel;
class StyledView;

// The small map of the place and event panes: one pin at the place over a map that
// takes no touches, the address on a line of its own below. A disabled view shows
// nothing: the map turns pale, the pin goes and the address fades out.
//
//   +--------------------------+
//   |   map (pin), mask over   |  h - 20
//   +--------------------------+
//   |        address           |  20
//   +--------------------------+
class QXPlaceView final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kAddressHeight = 20;
    static constexpr double kSpanDegrees = 0.001;
    static constexpr int kFadeMs = 700;
    static constexpr const char* kMaskImage = "common-mask-302X128.png";

    explicit QXPlaceView(const QRect& frame, QWidget* parent = nullptr);
    ~QXPlaceView() override;

    /// Pins the coordinate and centres the map there, unless disabled or a coordinate is 0.
    void showLocation(double latitude, double longitude);
    /// Fades the address in, unless disabled.
    void showAddress(const QString& text);
    // The place view's own "enabled" (it shows a place or not); unlike QWidget's it
    // never blocks touches, so it has a name of its own.
    [[nodiscard]] bool isMapEnabled() const { return m_enabled; }
    void setMapEnabled(bool enabled);

    /// A table footer holding `view` at its frame (a table stretches its footer to
    /// its own width, which would lose the frame's margins).
    [[nodiscard]] static QWidget* footerHolding(QXPlaceView* view);

    [[nodiscard]] MapView* mapView() const { return m_mapView; }
    [[nodiscard]] StyledView* addressLabel() const { return m_addressLabel; }
    /// Whether the pale layer covers the map.
    [[nodiscard]] bool isPale() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layout();

    MapView* m_mapView;
    QLabel* m_overlayView;
    QWidget* m_paleView;
    StyledView* m_addressLabel;
    bool m_enabled = true;
};
