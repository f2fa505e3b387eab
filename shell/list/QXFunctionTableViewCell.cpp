/*
 * Builds the green action row: a pattern-filled background behind a white 16-pt label, with an
 * arrow image on the right edge, tagged like the shell's user rows. setObject() accepts only a
 * TableStringItem and copies its string into the label. layoutSubviews() stretches the background
 * over the content view and places the label and the arrow.
 */
#include "shell/list/QXFunctionTableViewCell.h"

#include "platform/framework/SolidFillStyle.h"
#include "platform/framework/Style.h"
#include "platform/framework/StyledView.h"
#include "platform/framework/table/TableStringItem.h"
#include "platform/kit/Fonts.h"
#include "platform/kit/Label.h"
#include "shell/list/QXBaseTableViewCell.h"
#include "shell/menu/QXMenuImageView.h"

namespace {
constexpr int kLabelLeft = 10;
constexpr int kLabelCentreY = 22;
constexpr int kRightEdge = 320;
} // namespace

//   +--------------------------------------------+--+
//   | 发布照片  (white, 16, centred at y 22)      |> |  arrow: top 0, right edge 320
//   +--------------------------------------------+--+   green pattern behind all
QXFunctionTableViewCell::QXFunctionTableViewCell(CellStyle style, QWidget* parent)
    : TableCell(style, parent)
{
    setSelectionStyle(SelectionStyle::None);
    setTag(QXBaseTableViewCell::kCellTag);

    m_background = new StyledView(contentView());
    m_background->setViewStyle(std::make_shared<const Style>(
        Style().then(SolidFillStyle::pattern(QStringLiteral("tablecell_green_bg.png")))));
    // The background ignores touches, so taps reach the cell beneath it.
    m_background->setAttribute(Qt::WA_TransparentForMouseEvents);

    m_label = new Label(contentView());
    m_label->setTextColor(Qt::white);
    m_label->setBackgroundColor(QColor());
    m_label->setFont(Fonts::system(16));

    m_arrow = new QXMenuImageView(contentView());
    m_arrow->setImage(QStringLiteral("tablecell_green_arrow.png"));
    m_arrow->resize(m_arrow->sizeHint());
}

QXFunctionTableViewCell::~QXFunctionTableViewCell() = default;

qreal QXFunctionTableViewCell::rowHeightForObject(const TableView*, const TableItemPtr&)
{
    return kRowHeight;
}

void QXFunctionTableViewCell::setObject(const TableItemPtr& object)
{
    const auto* item = dynamic_cast<const TableStringItem*>(object.get());
    // Any other item is ignored entirely: it is not passed to TableCell::setObject, and the row
    // keeps its previous object and text.
    if (!item)
        return;
    TableCell::setObject(object);
    m_label->setText(item->string());
    m_label->sizeToFit();
    setNeedsLayout();
}

void QXFunctionTableViewCell::layoutSubviews()
{
    TableCell::layoutSubviews();
    m_background->setGeometry(contentView()->rect());
    // Keeps the background at the bottom of the content view's stacking order, beneath the label
    // and the arrow.
    m_background->lower();
    // Centres the label vertically on y 22; a 19-pt label gets top 22 - 9 = 13.
    m_label->move(kLabelLeft, kLabelCentreY - m_label->height() / 2);
    m_arrow->move(kRightEdge - m_arrow->width(), 0);
}
