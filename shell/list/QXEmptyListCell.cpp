/*
 * Draws the single placeholder row of an empty list: a fixed bold title, a subtext taken from a
 * QXEmptyListItem, and an arrow image shown only when the item asks for it. setObject() resets the
 * row, copies the text and arrow flag from the item, sizes the subtext and requests a layout.
 * layoutSubviews() then either centres both labels on x 160 or, with the arrow visible, puts the
 * arrow at (10, 10) and aligns both labels 10 points to its right.
 */
#include "shell/list/QXEmptyListCell.h"

#include "platform/kit/Fonts.h"
#include "platform/kit/Label.h"
#include "shell/list/QXEmptyListItem.h"
#include "shell/menu/QXMenuImageView.h"

namespace {
const QColor kGrey(160, 160, 160);
constexpr int kTop = 10;
constexpr int kGap = 5;
constexpr int kCentreX = 160;
} // namespace

QXEmptyListCell::QXEmptyListCell(CellStyle style, QWidget* parent)
    : TableCell(style, parent)
{
    setSelectionStyle(SelectionStyle::None);

    m_arrowImage = new QXMenuImageView(contentView());
    m_arrowImage->setImage(QStringLiteral("empty_cell_arrow.png"));
    m_arrowImage->resize(m_arrowImage->sizeHint());
    m_arrowImage->hide();

    m_titleLabel = new Label(QStringLiteral("一片空白..."), contentView());
    m_titleLabel->setBackgroundColor(QColor());
    m_titleLabel->setFont(Fonts::boldSystem(16));
    m_titleLabel->setTextColor(kGrey);
    m_titleLabel->sizeToFit();

    m_subtextLabel = new Label(contentView());
    m_subtextLabel->setBackgroundColor(QColor());
    m_subtextLabel->setFont(Fonts::system(14));
    m_subtextLabel->setTextColor(kGrey);
}

QXEmptyListCell::~QXEmptyListCell() = default;

qreal QXEmptyListCell::rowHeightForObject(const TableView*, const TableItemPtr&)
{
    return kRowHeight;
}

void QXEmptyListCell::setObject(const TableItemPtr& object)
{
    TableCell::setObject(object);
    // Reset before the cast, so an object that is not a QXEmptyListItem shows only the title.
    m_arrowImage->hide();
    m_subtextLabel->setText(QString());
    if (const auto* item = dynamic_cast<const QXEmptyListItem*>(object.get())) {
        m_subtextLabel->setText(item->text());
        m_arrowImage->setVisible(item->hasArrow());
    }
    m_subtextLabel->sizeToFit();
    setNeedsLayout();
}

// Without the arrow:                 With the arrow:
//   +-------------------------+        +-------------------------+
//   |       一片空白...        |        | >  一片空白...           |
//   |   the list's own line   |        |    the list's own line  |
//   +-------------------------+        +-------------------------+
void QXEmptyListCell::layoutSubviews()
{
    TableCell::layoutSubviews();
    const QSize title = m_titleLabel->size();
    const QSize subtext = m_subtextLabel->size();
    // The subtext starts 5 points under the title; with a 20-pt title that is y 35.
    const int subtextTop = kTop + title.height() + kGap;
    if (!m_arrowImage->isHidden()) {
        m_arrowImage->move(10, 10);
        // geometry().right() is x + width - 1, so a 16-wide arrow at x 10 puts the labels at 10 +
        // 16 + 10 = 36.
        const int left = m_arrowImage->geometry().right() + 1 + 10;
        m_titleLabel->move(left, kTop);
        m_subtextLabel->move(left, subtextTop);
    } else {
        m_titleLabel->move(kCentreX - title.width() / 2, kTop);
        m_subtextLabel->move(kCentreX - subtext.width() / 2, subtextTop);
    }
}
