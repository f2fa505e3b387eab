#pragma once

#include "content/rows/QXEntityTableViewCell.h"

// An event of an event list: the entity row (organiser, text, time, client, city,
// comment count) with the event's distance after the city when it has one.
class ActivitiesListCell final : public QXEntityTableViewCell
{
    Q_OBJECT

public:
    explicit ActivitiesListCell(CellStyle style = CellStyle::Default, QWidget* parent = nullptr);
    ~ActivitiesListCell() override;

    /// The distance of the shown event; null while none is shown.
    [[nodiscard]] StyledView* distanceLabel() const { return m_distanceLabel; }

    void setObject(const TableItemPtr& object) override;
    void layoutSubviews() override;

private:
    QPointer<StyledView> m_distanceLabel;
};
