#pragma once

#include "content/square/QXSquare.h"
#include "platform/framework/table/TableCell.h"

#include <QList>

class Control;
class UrlImageView;

// A row of the square: one or two tiles of 150 x 112, each the server's picture under
// the frame "mask_011.png"; a tap on a tile opens its link through the navigator (a
// tile without a link opens nothing).
class QXSquareCell final : public TableCell
{
    Q_OBJECT

public:
    static constexpr int kCellTag = 19840828;
    static constexpr qreal kRowHeight = 118;
    static constexpr int kTileWidth = 150;
    static constexpr int kTileHeight = 112;
    static constexpr int kTileTop = 6;
    static constexpr int kLeftX = 7;
    static constexpr int kRightX = 163;
    static inline const QString kMaskImage = QStringLiteral("mask_011.png");

    QXSquareCell();
    ~QXSquareCell() override;

    [[nodiscard]] static qreal rowHeightForObject(
        const TableView* tableView, const TableItemPtr& object);

    void setObject(const TableItemPtr& object) override;
    void prepareForReuse() override;
    void layoutSubviews() override;

    /// The tiles shown now, left to right.
    [[nodiscard]] const QList<QXSquarePtr>& tiles() const { return m_tiles; }
    [[nodiscard]] UrlImageView* imageViewAt(int column) const;
    [[nodiscard]] Control* linkAt(int column) const;

private:
    struct TileViews
    {
        UrlImageView* image = nullptr;
        UrlImageView* mask = nullptr;
        Control* link = nullptr;
    };

    void openTile(int column) const;

    QList<TileViews> m_views;
    QList<QXSquarePtr> m_tiles;
};
