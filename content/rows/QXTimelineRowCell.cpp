/*
 * Provides the base cell for time-line rows. The constructor makes four lasting views: the
 * background, the vertical rule, the top rule and the dot. setObject first discards the parts of
 * the previous item. It then asks the subclass's readContent for a Content and builds the avatar,
 * the text and four bottom labels only when the id is positive. layoutSubviews places the lasting
 * views and those parts, and layoutBottomLine shares the bottom line's width among the labels. A
 * tap on the avatar opens the profile URL that was saved when the parts were built.
 */
#include "content/rows/QXTimelineRowCell.h"

#include "content/rows/QXRowParts.h"
#include "core/navigation/AppMap.h"
#include "core/navigation/QXRoutes.h"
#include "platform/framework/StyledView.h"
#include "platform/framework/image/UrlImageView.h"
#include "platform/framework/styledtext/StyledTextView.h"
#include "shell/style/QXConatinerButton.h"

#include <algorithm>

using namespace QXRowParts;

namespace {

const QRect kBallFrame(49, 13, 14, 13);
constexpr int kTopRuleLeft = 57;
constexpr int kTimelineRowCellRuleHeight = 2;

StyledView* ruleView(QWidget* parent, const QString& style)
{
    auto* view = new StyledView(parent);
    view->setStyleName(style);
    view->setAttribute(Qt::WA_TransparentForMouseEvents);
    return view;
}

} // namespace

QXTimelineRowCell::QXTimelineRowCell(const Styles& styles, CellStyle style, QWidget* parent)
    : TableCell(style, parent)
    , m_styles(styles)
{
    setBackgroundColor(QColor());
    m_styleView = ruleView(contentView(), m_styles.background);
    m_verticalView = ruleView(contentView(), m_styles.line);
    m_horizontalView = ruleView(contentView(), m_styles.line);
    m_ballView = ruleView(contentView(), m_styles.ball);
    m_ballView->setGeometry(kBallFrame);
    setAccessoryType(AccessoryType::None);
    setSelectionStyle(SelectionStyle::None);
}

QXTimelineRowCell::~QXTimelineRowCell() = default;

qreal QXTimelineRowCell::heightForText(const TableView* tableView, const StyledTextPtr& text)
{
    const qreal height = textHeight(tableView, text);
    // A text 60 high gives a row 100 high; no text gives kDefaultRowHeight.
    return height < 0 ? kDefaultRowHeight : height + kVerticalSpace;
}

void QXTimelineRowCell::setObject(const TableItemPtr& object)
{
    // Setting the same non-null item again keeps the parts already built. A null item always goes
    // on, so prepareForReuse clears the row.
    if (object && object == TableCell::object())
        return;
    TableCell::setObject(object);
    // The old parts go before new ones are made, so a reused row never shows a piece of its
    // previous item.
    removeParts();
    Content content;
    // An id of 0 or less leaves only the background and the rules.
    if (object && readContent(object, content) && content.id > 0)
        buildParts(content);
    // The top rule is shown again for each new item, so a first row must call hideCellTopLineView
    // after setObject.
    m_horizontalView->show();
    setAccessoryType(AccessoryType::None);
    setSelectionStyle(SelectionStyle::None);
    setNeedsLayout();
}

void QXTimelineRowCell::prepareForReuse()
{
    TableCell::prepareForReuse();
    // Passing null gets past the same-item check and discards every part of the shown row.
    setObject(nullptr);
}

void QXTimelineRowCell::hideCellTopLineView()
{
    m_horizontalView->hide();
}

void QXTimelineRowCell::buildParts(const Content& content)
{
    // A row without a known person links nowhere rather than to user 0.
    m_iconTargetURL = content.person && content.person->id() > 0
        ? QXRoutes::user(content.person->id())
        : QString();
    UrlImageView* iconView = nullptr;
    m_iconButton = makeAvatar(contentView(), content.person, &iconView);
    m_iconView = iconView;
    // The URL is read at tap time from m_iconTargetURL, which removeParts clears.
    connect(m_iconButton, &Control::touchUpInside, this, &QXTimelineRowCell::openIconTargetURL);

    m_bodyView = new StyledTextView(contentView());
    m_bodyView->setLinkHandler(m_bodyView, [](const QString& url) { AppMap::map()->openUrl(url); });
    m_bodyView->setStyledText(content.text);

    m_timeLabel = makeLabel(contentView(), m_styles.bottom, timeText(content.time));
    m_sourceLabel = makeLabel(contentView(), m_styles.bottom, sourceText(content.source));
    m_locateLabel = makeLabel(contentView(), m_styles.bottom, content.city);
    m_reviewLabel = makeLabel(contentView(), m_styles.bottom, commentsText(content.commentsSize));

    // In Qt, children added to a widget that is already shown stay hidden until they are shown.
    for (QWidget* part : std::initializer_list<QWidget*> {
             m_iconButton, m_bodyView, m_timeLabel, m_sourceLabel, m_locateLabel, m_reviewLabel })
        part->show();
}

void QXTimelineRowCell::removeParts()
{
    m_iconTargetURL.clear();
    // The picture is a child of the button's content view, so it is deleted along with the button.
    m_iconView = nullptr; // goes with its button
    discard(m_iconButton);
    discard(m_bodyView);
    discard(m_timeLabel);
    discard(m_sourceLabel);
    discard(m_locateLabel);
    discard(m_reviewLabel);
}

void QXTimelineRowCell::layoutSubviews()
{
    TableCell::layoutSubviews();
    const int width = contentView()->width();
    const int height = contentView()->height();
    m_styleView->setGeometry(0, 0, width, height);
    m_verticalView->setGeometry(kRuleLeft, 0, kRuleWidth, height);
    m_horizontalView->setGeometry(
        kTopRuleLeft, 0, std::max(0, width - kTopRuleLeft), kTimelineRowCellRuleHeight);
    if (m_bodyView) {
        // The body starts at (67, 10) and measures row width - 77 by row height - 40, the same
        // space heightForText measured.
        m_bodyView->setGeometry(kTextLeft, kAvatarInset, std::max(0, width - kTextInset),
            std::max(0, height - kVerticalSpace));
    }
    layoutBottomLine(width, height);
}

// Time, client and city side by side from the text's left edge, the comment count at
// the right edge. The count keeps its room; the others take what they need in turn and
// the last one that does not fit ends in an ellipsis, so nothing overlaps.
void QXTimelineRowCell::layoutBottomLine(int width, int height)
{
    // A row 100 high puts the labels at y 70.
    const int top = height - kLabelHeight - kBottomInset;
    int right = width - kBottomInset;
    if (m_reviewLabel) {
        // The count cannot be wider than the space between the text's left edge and the right
        // inset.
        const int reviewWidth = std::min(fittingWidth(m_reviewLabel), right - kTextLeft);
        // With width 320, right is 310; a count 30 wide sits at x 280, and right becomes 275.
        m_reviewLabel->setGeometry(right - reviewWidth, top, reviewWidth, kLabelHeight);
        if (reviewWidth > 0)
            right -= reviewWidth + kLabelGap;
    }
    int x = kTextLeft;
    for (StyledView* label : { m_timeLabel.data(), m_sourceLabel.data(), m_locateLabel.data() }) {
        if (!label)
            continue;
        // Each label gets its fitting width, up to the room that is left. Once the room is used
        // up, later labels get width 0 and x stops moving.
        const int labelWidth = std::clamp(fittingWidth(label), 0, std::max(0, right - x));
        label->setGeometry(x, top, labelWidth, kLabelHeight);
        if (labelWidth > 0)
            x += labelWidth + kLabelGap;
    }
}

void QXTimelineRowCell::openIconTargetURL()
{
    // A row without a known person has an empty URL, and a tap on its avatar opens nothing.
    if (!m_iconTargetURL.isEmpty())
        AppMap::map()->openUrl(m_iconTargetURL);
}
