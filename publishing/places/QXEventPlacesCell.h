#pragma once

#include "platform/framework/table/TableCell.h"
#include "publishing/places/QXPlaces.h"

// The row of one place: its name (bold, wrapped) over its address line (one line,
// grey). The typed place has no address line; it says instead that its text will
// be taken as the event's place, and the row is as high as that sentence needs.
//
//   +----------------------------------------+---+
//   | 10  name, bold 16, wraps ...           | > |
//   |     vicinity, 14 grey, one line...     |   |
//   +----------------------------------------+---+
//   height = 20 + name height + line height
class QXEventPlacesCell final : public TableCell
{
    Q_OBJECT

public:
    static constexpr int kPadding = 10;

    explicit QXEventPlacesCell(QWidget* parent = nullptr);
    ~QXEventPlacesCell() override;

    [[nodiscard]] static qreal rowHeightForObject(
        const TableView* tableView, const TableItemPtr& object);
    /// The grey line under the name.
    [[nodiscard]] static QString subtitleFor(const QXPlaces& place);

    [[nodiscard]] const QXPlacesPtr& item() const { return m_item; }
    void setObject(const TableItemPtr& object) override;
    void layoutSubviews() override;

private:
    QXPlacesPtr m_item;
};
