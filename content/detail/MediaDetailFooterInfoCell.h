#pragma once

#include "core/model/QXMedia.h"
#include "platform/framework/table/TableCell.h"

class Button;
class Label;

// The line under a medium: when it was published, from which client, in which city,
// and at the right a "地理位置" button (only for a medium with a place) that opens the
// place on a map.
//
//   发布于3小时前 来自iPhone 北京                     地理位置[pin]
class MediaDetailFooterInfoCell final : public TableCell
{
    Q_OBJECT

public:
    static constexpr qreal kRowHeight = 22;
    static constexpr const char* kLocationIcon = "position_icon_activity.png";

    explicit MediaDetailFooterInfoCell(
        CellStyle style = CellStyle::Default, QWidget* parent = nullptr);
    ~MediaDetailFooterInfoCell() override;

    /// 22 for a medium, else the base's answer.
    [[nodiscard]] static qreal rowHeightForObject(
        const TableView* tableView, const TableItemPtr& object);

    /// Shows a medium row; other items change nothing.
    void setObject(const TableItemPtr& object) override;
    void layoutSubviews() override;

    /// Pushes the map of the medium's place onto the stack of the screen showing the row.
    void onLocationTapped();

    [[nodiscard]] const QXMediaPtr& media() const { return m_media; }
    [[nodiscard]] Label* createTimeLabel() const { return m_createTimeLabel; }
    [[nodiscard]] Label* deviceLabel() const { return m_deviceLabel; }
    [[nodiscard]] Label* cityLabel() const { return m_cityLabel; }
    [[nodiscard]] Button* locationButton() const { return m_locationButton; }

private:
    QXMediaPtr m_media;
    Label* m_createTimeLabel;
    Label* m_deviceLabel;
    Label* m_cityLabel;
    Button* m_locationButton;
};
