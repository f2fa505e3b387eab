#pragma once

#include "content/detail/MediaDetailContentBodyItem.h"
#include "platform/framework/table/TableCell.h"

class Label;
class QXMenuImageView;

// The text of a medium, in three forms:
//
//   below a picture:   the text alone, 300 wide at (10, 0)
//   without picture:   the text 280 wide in a frame
//   a wall post:       in a frame, a line naming the wall's owner above the text:
//                      [icon] 给 owner 涂鸦   (the owner's name opens the owner's profile)
class MediaDetailContentBodyCell final : public TableCell
{
    Q_OBJECT

public:
    static constexpr int kFontSize = 16;
    static constexpr int kWideTextWidth = 300;
    static constexpr int kFramedTextWidth = 280;
    static constexpr const char* kBackgroundImage = "mediaDetailBG.png";
    static constexpr const char* kWallIcon = "mediaDetailIcon1.png";

    explicit MediaDetailContentBodyCell(
        CellStyle style = CellStyle::Default, QWidget* parent = nullptr);
    ~MediaDetailContentBodyCell() override;

    /// The text's height at its width plus the room around it: + 61 for a wall post, + 37
    /// in a frame, + 10 below a picture. The base's answer for other items.
    [[nodiscard]] static qreal rowHeightForObject(
        const TableView* tableView, const TableItemPtr& object);
    /// The size of `text` in the body font wrapped to `width`; (0, 0) without text.
    [[nodiscard]] static QSize textSize(const QString& text, int width);
    /// The width the item's text is wrapped to.
    [[nodiscard]] static int textWidth(const MediaDetailContentBodyItem& item);

    /// Shows a body item; other items change nothing.
    void setObject(const TableItemPtr& object) override;

    [[nodiscard]] Label* contentLabel() const { return m_contentLabel; }
    [[nodiscard]] QWidget* wallpostTargetInfo() const { return m_wallpostTargetInfo; }
    [[nodiscard]] QXMenuImageView* contentBackground() const { return m_contentBackground; }

private:
    void showWallOwner(const QXUser& owner);
    void clearWallOwner();

    Label* m_contentLabel;
    QWidget* m_wallpostTargetInfo;
    QXMenuImageView* m_contentBackground;
};
