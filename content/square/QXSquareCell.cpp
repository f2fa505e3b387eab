/*
 * Draws one row of up to two square tiles. The constructor makes the picture, mask and touch views
 * for both columns once. setObject then binds those views to the first two tiles of the item and
 * hides the views of any missing tile. layoutSubviews puts each column into a fixed frame. A tap
 * passes its column to openTile, which looks up the tile shown at that moment.
 */
#include "content/square/QXSquareCell.h"

#include "content/square/QXSquareRowItem.h"
#include "core/model/QXUtilities.h"
#include "core/navigation/AppMap.h"
#include "platform/framework/image/UrlImageView.h"
#include "platform/kit/Control.h"

namespace {

constexpr int kColumns = 2;

} // namespace

QXSquareCell::QXSquareCell()
    : TableCell(CellStyle::Default)
{
    setTag(kCellTag);
    setSelectionStyle(SelectionStyle::None);
    setAccessoryType(AccessoryType::None);
    setBackgroundColor(QColor());
    // The views are made once per column and are reused for every item; setObject only changes
    // their contents and visibility.
    for (int i = 0; i < kColumns; ++i) {
        TileViews views;
        views.image = new UrlImageView(contentView());
        views.image->setContentMode(ContentMode::AspectFill);
        views.image->setAttribute(Qt::WA_TransparentForMouseEvents);
        views.mask = new UrlImageView(contentView());
        views.mask->setDefaultImage(kMaskImage);
        views.mask->setAttribute(Qt::WA_TransparentForMouseEvents);
        views.link = new Control(contentView());
        // The slot holds the column index and not a tile, so after reuse it opens the tile shown
        // now.
        connect(views.link, &Control::touchUpInside, this, [this, i] { openTile(i); });
        m_views.append(views);
    }
    // Setting null here hides every column until an item arrives.
    setObject(nullptr);
}

QXSquareCell::~QXSquareCell() = default;

qreal QXSquareCell::rowHeightForObject(const TableView*, const TableItemPtr& object)
{
    // Items of other kinds get 44.
    return dynamic_cast<const QXSquareRowItem*>(object.get()) ? kRowHeight : 44;
}

UrlImageView* QXSquareCell::imageViewAt(int column) const
{
    // A column outside 0 and 1 gives null.
    return column >= 0 && column < m_views.size() ? m_views.at(column).image : nullptr;
}

Control* QXSquareCell::linkAt(int column) const
{
    return column >= 0 && column < m_views.size() ? m_views.at(column).link : nullptr;
}

void QXSquareCell::setObject(const TableItemPtr& object)
{
    TableCell::setObject(object);
    const auto* row = dynamic_cast<const QXSquareRowItem*>(object.get());
    // Only the first two tiles are kept; any further tiles of the item are never shown.
    m_tiles = row ? row->tiles().mid(0, kColumns) : QList<QXSquarePtr>();
    for (int i = 0; i < m_views.size(); ++i) {
        const TileViews& views = m_views.at(i);
        // value() gives a null pointer past the end, so a row with one tile hides its right
        // column.
        const QXSquarePtr tile = m_tiles.value(i);
        // What a reused row showed before goes with it.
        views.image->setUrlPath(tile && !tile->iconUrl().isEmpty()
                ? QXUtilities::imageFullPathWithoutTrafficControl(tile->iconUrl())
                : QString());
        views.image->setVisible(tile != nullptr);
        views.mask->setVisible(tile != nullptr);
        views.link->setVisible(tile != nullptr);
        // A tile without a link is still shown, but its touch view stays disabled.
        views.link->setEnabled(tile && !tile->link().isEmpty());
    }
    setNeedsLayout();
}

void QXSquareCell::prepareForReuse()
{
    TableCell::prepareForReuse();
    setObject(nullptr);
}

void QXSquareCell::openTile(int column) const
{
    const QXSquarePtr tile = m_tiles.value(column);
    if (tile && !tile->link().isEmpty())
        AppMap::map()->openUrl(tile->link());
}

void QXSquareCell::layoutSubviews()
{
    //    7      150       6      150
    //    +-----------+ +-----------+    y 6, 112 high; x 7 and 163
    //    |   tile    | |   tile    |
    //    +-----------+ +-----------+
    TableCell::layoutSubviews();
    for (int i = 0; i < m_views.size(); ++i) {
        // Column 0 sits at x 7 and column 1 at x 163, which is 7 + 150 + 6.
        const QRect frame(i == 0 ? kLeftX : kRightX, kTileTop, kTileWidth, kTileHeight);
        m_views.at(i).image->setGeometry(frame);
        m_views.at(i).mask->setGeometry(frame);
        m_views.at(i).link->setGeometry(frame);
    }
}
