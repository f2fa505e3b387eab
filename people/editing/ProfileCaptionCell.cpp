/*
 * A caption cell whose content label wraps onto as many lines as it needs. Both the row height and
 * the label's frame are measured with the same shared text style at the content width, so the row
 * and its label always agree. rowHeightForObject sizes the row before it is shown, and
 * layoutSubviews then places the label within that row.
 */
#include "people/editing/ProfileCaptionCell.h"

#include "platform/framework/StyledView.h"
#include "platform/framework/TextStyle.h"
#include "platform/kit/Fonts.h"
#include "shell/base/QXTableCaptionItem.h"

#include <algorithm>
#include <cmath>

namespace {

// The sheet's content text (14, black), on as many lines as it takes.
const TextStyle& wrappedText()
{
    // A function-local static builds the style once and shares it between measuring and drawing.
    static const TextStyle style({ .font = Fonts::system(14),
        .color = Qt::black,
        .alignment = Qt::AlignLeft | Qt::AlignTop,
        .lineBreakMode = LineBreakMode::CharacterWrap,
        .numberOfLines = 0 });
    return style;
}

qreal textHeight(const QString& text)
{
    // The height is rounded up so a fractional last line is not clipped.
    return std::ceil(wrappedText().sizeOfText(text, ProfileCaptionCell::kContentWidth).height());
}

} // namespace

ProfileCaptionCell::ProfileCaptionCell(CellStyle style, QWidget* parent)
    : QXTableCaptionCell(style, parent)
{
    contentLabel()->setViewStyle(std::make_shared<const Style>(Style().then(wrappedText())));
}

ProfileCaptionCell::~ProfileCaptionCell() = default;

qreal ProfileCaptionCell::rowHeightForObject(const TableView*, const TableItemPtr& object)
{
    const auto* item = dynamic_cast<const QXTableCaptionItem*>(object.get());
    if (!item || item->content().isEmpty())
        return kRowHeight;
    // A content measuring 51 high gives max(44, 51 + 24) = 75; one measuring 18 gives max(44, 42)
    // = 44.
    return std::max<qreal>(kRowHeight, textHeight(item->content()) + 2 * kTextMargin);
}

void ProfileCaptionCell::layoutSubviews()
{
    QXTableCaptionCell::layoutSubviews();
    // One line sits in the middle as in the shell's row; more lines start at the top.
    const QString text = contentLabel()->text();
    // Empty content is measured as one space, so the label keeps a single line's height.
    const int height = int(textHeight(text.isEmpty() ? QStringLiteral(" ") : text));
    const int rowHeight = contentView()->height();
    const int top = std::max(kTextMargin, (rowHeight - height) / 2);
    contentLabel()->setGeometry(kCaptionLeft + kCaptionWidth + kGap, top, kContentWidth, height);
}
