/*
 * Draws a day row. The cell is built once with a single centred label, and each setObject()
 * rewrites the label from the row's item, so a reused cell shows only the day it was last given.
 */
#include "messaging/chat/ChattingDateCell.h"

#include "core/model/QXUtilities.h"
#include "messaging/chat/ChattingCell.h"
#include "messaging/chat/ChattingDateItem.h"
#include "platform/kit/Fonts.h"
#include "platform/kit/Label.h"

ChattingDateCell::ChattingDateCell(QWidget* parent)
    : TableCell(CellStyle::Default, parent)
{
    setSelectionStyle(SelectionStyle::None);
    setBackgroundColor(QColor());
    setTag(ChattingCell::kCellTag);

    m_label = new Label(contentView());
    // The label spans a fixed 320-wide strip and the full row height, so the text is centred in
    // the row whatever the day.
    m_label->setGeometry(0, 0, 320, int(kRowHeight));
    m_label->setFont(Fonts::arial(10));
    m_label->setTextColor(QColor(76, 76, 76));
    m_label->setAlignment(Qt::AlignCenter);
}

ChattingDateCell::~ChattingDateCell() = default;

qreal ChattingDateCell::rowHeightForObject(const TableView*, const TableItemPtr&)
{
    return kRowHeight;
}

void ChattingDateCell::setObject(const TableItemPtr& object)
{
    TableCell::setObject(object);
    // The item is checked with dynamic_cast. Another item type, or an invalid date, clears the
    // text, so a reused cell never keeps an older day.
    const auto* day = dynamic_cast<const ChattingDateItem*>(object.get());
    m_label->setText(day && day->date().isValid()
            ? QXUtilities::formaterDateString(day->date(), QStringLiteral("yyyy-MM-dd"))
            : QString());
}
