/*
 * Draws the delivered marker. It is a fixed picture, right-aligned in the row, with the white
 * marker text laid over it; the row reads no item data, so every marker row looks alike.
 */
#include "messaging/chat/ChattingDeliveredCell.h"

#include "messaging/chat/ChattingCell.h"
#include "platform/kit/Fonts.h"
#include "platform/kit/Label.h"
#include "shell/menu/QXMenuImageView.h"

ChattingDeliveredCell::ChattingDeliveredCell(QWidget* parent)
    : TableCell(CellStyle::Default, parent)
{
    setSelectionStyle(SelectionStyle::None);
    setBackgroundColor(QColor());
    setTag(ChattingCell::kCellTag);

    // The marker keeps the picture's own size, its right edge at 310.
    m_image = new QXMenuImageView(contentView());
    m_image->setImage(QStringLiteral("messageDelivered.png"));
    const QSize size = m_image->sizeHint();
    // The picture's width decides x: a picture 40 wide, say, lands at x 270 and ends at 310.
    m_image->setGeometry(310 - size.width(), 0, size.width(), size.height());

    m_label = new Label(QStringLiteral("送达"), m_image);
    // The label is a child of the picture, so this frame is in the picture's coordinates; y 1 sets
    // the text one pixel lower than the picture's top.
    m_label->setGeometry(0, 1, size.width(), size.height());
    m_label->setFont(Fonts::arial(9));
    m_label->setTextColor(Qt::white);
    m_label->setAlignment(Qt::AlignCenter);
}

ChattingDeliveredCell::~ChattingDeliveredCell() = default;

qreal ChattingDeliveredCell::rowHeightForObject(const TableView*, const TableItemPtr&)
{
    return kRowHeight;
}
