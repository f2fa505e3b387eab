#pragma once

#include "platform/kit/Control.h"
#include "platform/kit/TextTargetSource.h"

#include <QStringList>

// A row of equally wide, bordered segments of which at most one is selected:
//
//   +-----------+-----------+
//   |   帅哥    |##  美女 ##|   the selected segment is filled, its title white
//   +-----------+-----------+
//
// A tap on a segment selects it and sends valueChanged when the selection changed;
// setSelectedSegmentIndex() from code sends nothing. kNoSegment: none selected.
class SegmentedControl final : public Control, public TextTargetSource
{
    Q_OBJECT

public:
    static constexpr int kNoSegment = -1;
    static constexpr int kDefaultHeight = 42;

    explicit SegmentedControl(const QStringList& titles, QWidget* parent = nullptr);
    ~SegmentedControl() override;

    [[nodiscard]] int numberOfSegments() const { return int(m_titles.size()); }
    [[nodiscard]] QString titleForSegmentAtIndex(int index) const;

    [[nodiscard]] int selectedSegmentIndex() const { return m_selected; }
    /// An index outside the segments selects none.
    void setSelectedSegmentIndex(int index);

    /// The segment under `point` (own coordinates), or kNoSegment.
    [[nodiscard]] int segmentAt(const QPointF& point) const;
    [[nodiscard]] QRectF segmentRect(int index) const;

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QList<Target> textTargets() const override;

protected:
    bool beginTracking(const QPointF& point) override;
    bool continueTracking(const QPointF& point) override;
    void endTracking(const QPointF& point) override;
    void cancelTracking() override;
    void paintEvent(QPaintEvent* event) override;

private:
    QStringList m_titles;
    int m_selected = kNoSegment;
    // The segment under the touch while it is down.
    int m_pressed = kNoSegment;
};
