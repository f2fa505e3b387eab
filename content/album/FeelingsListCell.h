#pragma once

#include "core/model/QXMedia.h"
#include "shell/list/QXBaseTableViewCell.h"

class Label;
class QXLinkLabel;

// A feeling as a user row: who (a link to the profile) "分享了一段心情", the text, and a
// line of time, client and city with the comment count at the right. No list uses it
// (the feeling lists draw the entity row); it shows a TableObjectItem<QXMedia>.
//
//   [avatar] | 林小满 分享了一段心情               (84, 10)
//            | the text, width 230, any lines
//            | 15:20 来自iPhone 北京          3评论 (count ends at x 310)
class FeelingsListCell final : public QXBaseTableViewCell
{
    Q_OBJECT

public:
    static constexpr int kTextLeft = 84;
    static constexpr int kTextWidth = 230;
    static constexpr int kCountRight = 310;

    explicit FeelingsListCell(CellStyle style = CellStyle::Default, QWidget* parent = nullptr);
    ~FeelingsListCell() override;

    /// The text's height at width 230 + 60, at least 70.
    [[nodiscard]] static qreal rowHeightForObject(
        const TableView* tableView, const TableItemPtr& object);

    void setObject(const TableItemPtr& object) override;
    void layoutSubviews() override;

    [[nodiscard]] QXLinkLabel* nameLink() const { return m_nameLink; }
    [[nodiscard]] Label* bodyLabel() const { return m_bodyLabel; }
    [[nodiscard]] Label* timeLabel() const { return m_timeLabel; }
    [[nodiscard]] Label* sourceLabel() const { return m_sourceLabel; }
    [[nodiscard]] Label* cityLabel() const { return m_cityLabel; }
    [[nodiscard]] Label* countLabel() const { return m_countLabel; }

private:
    QXLinkLabel* m_nameLink = nullptr;
    Label* m_sharedLabel = nullptr;
    Label* m_bodyLabel = nullptr;
    Label* m_timeLabel = nullptr;
    Label* m_sourceLabel = nullptr;
    Label* m_cityLabel = nullptr;
    Label* m_countLabel = nullptr;
};
