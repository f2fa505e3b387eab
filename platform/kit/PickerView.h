#pragma once

#include "platform/kit/TextTargetSource.h"
#include "platform/kit/TouchArbiter.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QPointF>
#include <QStringList>
#include <QWidget>
#include <optional>

class Scroller;

// Side-by-side wheels of text rows (components). The row resting in the middle
// band of a wheel is its selected row. A drag turns a wheel and a release lets it
// run on with the drag's speed before it snaps to the nearest row (each wheel is a
// kit Scroller; touches follow TouchArbiter's rule); a tap on a row
// turns that row into the band. rowSelected() reports each change the user makes,
// once the wheel has come to rest; selectRow() and setRows() report nothing.
//
//   +------------+------------+
//   |   row -2   |            |   rows further from the band fade out
//   |   row -1   |            |
//   |==[row 0]===|============|   <- the band, one row high, in the middle
//   |   row +1   |            |
//   +------------+------------+
//      component 0  component 1   (equal widths unless set)
class PickerView final : public QWidget, public TextTargetSource
{
    Q_OBJECT

public:
    static constexpr int kDefaultHeight = 216;
    static constexpr int kRowHeight = 36;
    // A touch that moves no further than this is a tap.
    static constexpr int kTapSlop = int(TouchArbiter::kSlop);
    static constexpr int kSnapMs = 250;
    static constexpr int kMaxCoastMs = 900;

    // How each row is drawn: by default its title centred in the row, kRowHeight high
    // (or as set with setRowHeight()).
    // A row view of `size` instead stands centred in its column, `size` high, its title
    // in `font` on one line at `labelFrame` (in the row view's coordinates), from the left.
    struct RowView
    {
        QSize size;
        QRect labelFrame;
        QFont font;
    };

    explicit PickerView(QWidget* parent = nullptr);
    ~PickerView() override;

    /// Every wheel draws its rows as `view`; the selection stays on the same rows.
    void setRowView(const RowView& view);
    /// The height of the plain rows (a row view's own height wins); the selection stays
    /// on the same rows.
    void setRowHeight(int height);
    [[nodiscard]] const std::optional<RowView>& rowView() const { return m_rowView; }
    [[nodiscard]] int rowHeight() const;

    /// Wheels are added empty or dropped from the right.
    void setNumberOfComponents(int count);
    [[nodiscard]] int numberOfComponents() const { return int(m_wheels.size()); }
    /// The relative widths of the wheels; empty (the default) shares the width equally.
    void setComponentWidths(const QList<int>& widths);

    /// Replaces a wheel's rows. The selected row stays when it still exists, else
    /// the first row is selected (none in an empty wheel). A moving wheel stops.
    void setRows(int component, const QStringList& titles);
    [[nodiscard]] QStringList rows(int component) const;
    [[nodiscard]] int numberOfRows(int component) const;

    /// Moves `row` into the band (clamped to the wheel's rows), at once or turning.
    void selectRow(int row, int component, bool animated = false);
    /// -1 for an empty wheel.
    [[nodiscard]] int selectedRow(int component) const;
    [[nodiscard]] QString selectedTitle(int component) const;
    /// Whether the wheel is being dragged or is still turning.
    [[nodiscard]] bool isMoving(int component) const;

    /// How the rows' text is drawn (in the rows' font): its colour and an optional
    /// shadow (an invalid colour draws none).
    struct RowLook
    {
        QColor textColor;
        QColor shadowColor;
        QPointF shadowOffset;
    };
    void setRowLook(const RowLook& look);
    [[nodiscard]] RowLook rowLook() const { return m_rowLook; }

    [[nodiscard]] QRect componentRect(int component) const;
    /// Where a row is drawn now, in the picker's coordinates (it may lie outside).
    [[nodiscard]] QRect rectForRow(int row, int component) const;
    /// Where a row's title is drawn now, in the picker's coordinates.
    [[nodiscard]] QRect titleRectForRow(int row, int component) const;
    /// The middle band.
    [[nodiscard]] QRect selectionBand() const;

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QList<Target> textTargets() const override;

signals:
    void rowSelected(int row, int component);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    struct Wheel
    {
        QStringList rows;
        int selected = -1;
        // Turns the wheel: its position is the distance from row 0 to the band, in pixels.
        Scroller* scroller = nullptr;
        // Whether the row it comes to rest on is reported.
        bool notify = false;
    };
    struct Drag
    {
        int component = -1; // the wheel the touch went down on
        bool moved = false;
    };

    [[nodiscard]] bool isValid(int component) const;
    [[nodiscard]] double offset(int component) const;
    void setupTouches();
    void addWheel();
    void wheelStopped(const Scroller* scroller);
    void beginDrag(const TouchArbiter::Touch& touch);
    void dragBy(const TouchArbiter::Touch& touch);
    void endDrag(const TouchArbiter::Touch& touch);
    [[nodiscard]] int componentAt(const QPointF& point) const;
    [[nodiscard]] int rowAt(int component, double y) const;
    [[nodiscard]] double maxOffset(int component) const;
    [[nodiscard]] double bandTop() const;
    void resettleWheels();
    void stopAnimation(int component);
    void turnTo(int component, int row, int durationMs, bool notify);
    void settle(int component, int row, bool notify);
    void drawWheel(QPainter& painter, int component) const;

    QList<Wheel> m_wheels;
    QList<int> m_widths;
    RowLook m_rowLook;
    std::optional<RowView> m_rowView;
    int m_rowHeight = kRowHeight;
    Drag m_drag;
};
