/*
 * The load-more row of a table: a fixed-height, unselectable grey row. Its centred label shows the
 * idle or loading text, and the base class's activity indicator is pinned at the left. setObject()
 * takes the text from the item's loading flag when a new item arrives. setAnimating() switches the
 * text when the spinner starts or stops.
 */
#include "shell/list/QXTableMoreButtonCell.h"

#include "platform/framework/table/TableMoreButtonItem.h"
#include "platform/kit/ActivityIndicator.h"
#include "platform/kit/Fonts.h"
#include "platform/kit/Label.h"

namespace {
const QColor kRowBackground(230, 230, 230);
const QColor kTextColour(150, 150, 150);
constexpr int kIndicatorLeft = 15;

QString idleText()
{
    return QStringLiteral("点击加载更多...");
}

QString loadingText()
{
    return QStringLiteral("正在加载...");
}
} // namespace

// The requested style is ignored; the base always gets Subtitle.
QXTableMoreButtonCell::QXTableMoreButtonCell(CellStyle, QWidget* parent)
    : TableMoreButtonCell(CellStyle::Subtitle, parent)
{
    textLabel()->setFont(Fonts::system(14));
    textLabel()->setAlignment(Qt::AlignCenter);
    textLabel()->setBackgroundColor(QColor());
    textLabel()->setTextColor(kTextColour);
    // Auto-fill paints the content view with the palette's Window colour, set to the row grey just
    // below.
    contentView()->setAutoFillBackground(true);
    QPalette palette = contentView()->palette();
    palette.setColor(QPalette::Window, kRowBackground);
    contentView()->setPalette(palette);
    setSelectionStyle(SelectionStyle::None);
}

QXTableMoreButtonCell::~QXTableMoreButtonCell() = default;

qreal QXTableMoreButtonCell::rowHeightForObject(const TableView*, const TableItemPtr&)
{
    return kRowHeight;
}

void QXTableMoreButtonCell::setObject(const TableItemPtr& object)
{
    // Checked before the base call replaces object(). Setting the same item again keeps the
    // current text, which setAnimating() may have changed.
    const bool sameItem = object && object == this->object();
    TableMoreButtonCell::setObject(object);
    if (sameItem)
        return;
    const auto* item = dynamic_cast<const TableMoreButtonItem*>(object.get());
    textLabel()->setText(item && item->isLoading() ? loadingText() : idleText());
    textLabel()->setTextColor(kTextColour);
    setSelectionStyle(SelectionStyle::None);
    setAccessoryType(AccessoryType::None);
}

void QXTableMoreButtonCell::setAnimating(bool animating)
{
    // Returns early when nothing changes, so a repeated call leaves the label alone.
    if (animating == isAnimating())
        return;
    TableMoreButtonCell::setAnimating(animating);
    textLabel()->setText(animating ? loadingText() : idleText());
}

//   +------------------------------------------------+
//   |  (*)            点击加载更多...                  |  text fills the row, centred
//   +------------------------------------------------+
//    indicator at x 15, vertically centred
void QXTableMoreButtonCell::layoutSubviews()
{
    TableMoreButtonCell::layoutSubviews();
    ActivityIndicator* indicator = activityIndicator();
    // The indicator is centred vertically by its size hint; a content height of 44 and an
    // indicator 20 high give y = 22 - 10 = 12.
    const QSize size = indicator->sizeHint();
    indicator->setGeometry(kIndicatorLeft, contentView()->height() / 2 - size.height() / 2,
        size.width(), size.height());
    indicator->raise();
    // The label covers the whole row, so its text is centred across the full width; the indicator
    // was raised above it first.
    textLabel()->setGeometry(contentView()->rect());
    // A detail label, if present, gets an empty rect so it takes no space.
    if (hasDetailTextLabel())
        detailTextLabel()->setGeometry(QRect());
}
