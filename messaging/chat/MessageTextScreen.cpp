/*
 * Shows a message's whole text in a table. The data source lays the text out once at the fixed
 * width, cuts the lines into runs of kLinesPerRow, and hands each run to a MessageTextCell. The
 * screen is pushed only from a message row whose content is longer than the chat cell shows, and
 * it uses a variable-height delegate so rows can differ in height.
 */
#include "messaging/chat/MessageTextScreen.h"

#include "messaging/chat/ChattingCell.h"
#include "messaging/chat/ChattingMessageItem.h"
#include "messaging/chat/MessageTextCell.h"
#include "platform/framework/table/SectionDataSource.h"
#include "platform/framework/table/TableObjectItem.h"
#include "platform/framework/table/TableViewVarHeightDelegate.h"
#include "platform/kit/Fonts.h"

#include <cmath>

namespace {

constexpr qreal kTopAndBottom = 10;

class MessageTextDataSource final : public SectionDataSource
{
public:
    explicit MessageTextDataSource(const QString& text)
    {
        TextPainter::Attributes attributes;
        attributes.font = Fonts::system(16);
        attributes.alignment = Qt::AlignLeft | Qt::AlignTop;
        attributes.lineBreakMode = LineBreakMode::WordWrap;
        attributes.numberOfLines = 0;
        const TextPainter::Layout whole
            = TextPainter::layout(text, attributes, MessageTextScreen::kTextWidth);
        TableSection section;
        for (qsizetype first = 0; first < whole.lines.size();
             first += MessageTextScreen::kLinesPerRow) {
            auto run = std::make_shared<MessageTextLines>();
            run->layout.font = whole.font;
            run->layout.lineHeight = whole.lineHeight;
            run->layout.lines = whole.lines.mid(first, MessageTextScreen::kLinesPerRow);
            // Height is the run's line count times the line height, rounded up: 15 lines at 19.5
            // give 292.5, so 293.
            run->layout.size = QSizeF(MessageTextScreen::kTextWidth,
                std::ceil(whole.lineHeight * qreal(run->layout.lines.size())));
            // The lines are joined with no separator, so the label's text matches the run as laid
            // out.
            run->text = run->layout.lines.join(QString());
            section.items.append(TableObjectItem<MessageTextLines>::itemWithObject(run));
        }
        setSections({ section });
    }

    TableCellClass cellClassForObject(
        const TableView* tableView, const TableItemPtr& object) const override
    {
        if (TableObjectItem<MessageTextLines>::objectOf(object))
            return TableCellClass::of<MessageTextCell>();
        // Rows that carry no run fall back to the base class's choice of cell.
        return SectionDataSource::cellClassForObject(tableView, object);
    }
};

} // namespace

MessageTextScreen::MessageTextScreen(const QString& text, QWidget* parent)
    : TableScreen(parent)
    , m_text(text)
{
    setTitle(QStringLiteral("全文"));
    TableView* table = tableView();
    table->setSeparatorColor(QColor());
    table->setBackgroundColor(Qt::white);
    // The top and bottom insets keep the first and last lines off the table's edges.
    table->setContentInset(QMarginsF(0, kTopAndBottom, 0, kTopAndBottom));
}

MessageTextScreen::~MessageTextScreen() = default;

bool MessageTextScreen::openFrom(Screen* from, const TableItemPtr& object)
{
    const auto message = ChattingMessageItem::objectOf(object);
    // Nothing opens for a null screen, for a row that is not a message, or for content no longer
    // than the chat cell shows. A length equal to the limit counts as fitting.
    if (!from || !message || message->content().size() <= ChattingCell::kMaxShownCharacters)
        return false;
    return from->pushOnStack(std::make_unique<MessageTextScreen>(message->content()));
}

void MessageTextScreen::createModel()
{
    setDataSource(new MessageTextDataSource(m_text));
}

TableViewDelegate* MessageTextScreen::createDelegate()
{
    return new TableViewVarHeightDelegate(this);
}
