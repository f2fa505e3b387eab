#pragma once

#include "content/rows/QXEntityTableViewItem.h"
#include "content/rows/QXTimelineRowCell.h"

// An event of an event list: the entity row (organiser, text, time, client, city,
// comment count) with the event's distance after the city when it has one.
class ActivitiesListCell final : public QXTimelineRowCell
{
    Q_OBJECT

public:
    explicit ActivitiesListCell(CellStyle style = CellStyle::Default, QWidget* parent = nullptr);
    ~ActivitiesListCell() override;

    [[nodiscard]] static qreal rowHeightForObject(
        const TableView* tableView, const TableItemPtr& object);

    /// The item shown; null for none.
    [[nodiscard]] QXEntityTableViewItemPtr item() const;
    /// The distance of the shown event; null while none is shown.
    [[nodiscard]] StyledView* distanceLabel() const { return m_distanceLabel; }

    void setObject(const TableItemPtr& object) override;
    void layoutSubviews() override;

protected:
    [[nodiscard]] bool readContent(const TableItemPtr& object, Content& content) const override;

private:
    QPointer<StyledView> m_distanceLabel;
};
