/*
 * Draws one run of lines of a long message. The label takes the run's ready-made layout, and the
 * row height is read straight from that layout, so no text is measured again when the cell is
 * shown.
 */
#include "messaging/chat/MessageTextCell.h"

#include "platform/framework/table/TableObjectItem.h"
#include "platform/kit/Label.h"

MessageTextCell::MessageTextCell(QWidget* parent)
    : TableCell(CellStyle::Default, parent)
{
    setSelectionStyle(SelectionStyle::None);
    m_text = new Label(contentView());
    m_text->setTextColor(Qt::black);
    m_text->setLineBreakMode(LineBreakMode::WordWrap);
    // Zero lines means no limit, so the label shows every line of the run.
    m_text->setNumberOfLines(0);
    m_text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

MessageTextCell::~MessageTextCell() = default;

qreal MessageTextCell::rowHeightForObject(const TableView*, const TableItemPtr& object)
{
    const auto lines = TableObjectItem<MessageTextLines>::objectOf(object);
    // A row that holds no run gets height 0.
    return lines ? lines->layout.size.height() : 0;
}

void MessageTextCell::setObject(const TableItemPtr& object)
{
    TableCell::setObject(object);
    const auto lines = TableObjectItem<MessageTextLines>::objectOf(object);
    if (!lines) {
        m_text->setText(QString());
        return;
    }
    m_text->setFont(lines->layout.font);
    m_text->setText(lines->text, lines->layout);
}

void MessageTextCell::layoutSubviews()
{
    TableCell::layoutSubviews();
    // The label is inset by the side margin on both sides and takes the full cell height, since
    // the row is already as high as its lines.
    m_text->setGeometry(kSideMargin, 0, contentView()->width() - 2 * kSideMargin, height());
}
