/*
 * Builds and lays out a feeling row by hand: the constructor makes the labels once, setObject
 * fills them from a TableObjectItem<QXMedia> and asks for a layout, and layoutSubviews places
 * them. The text's height comes from the same off-screen measure in rowHeightForObject and in
 * layoutSubviews, so the row height and the body label agree. The bottom line sits 4 below the
 * text.
 */
#include "content/album/FeelingsListCell.h"

#include "core/model/QXLocation.h"
#include "core/model/QXUtilities.h"
#include "core/navigation/QXRoutes.h"
#include "platform/framework/table/TableObjectItem.h"
#include "platform/kit/Fonts.h"
#include "platform/kit/Label.h"
#include "shell/widgets/QXLinkLabel.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kFontSize = 14;
constexpr int kTop = 10;
constexpr int kLineHeight = 20;
// The text starts below the name line: 10 + 20 + 4 = 34.
constexpr int kBodyTop = kTop + kLineHeight + 4;
constexpr int kGap = 3;
// The room the name line and the bottom line take above and below the text.
constexpr qreal kExtraHeight = 60;
const QColor kGrey(150, 150, 150);

Label* greyLabel(QWidget* parent)
{
    auto* label = new Label(parent);
    label->setFont(Fonts::system(kFontSize));
    label->setTextColor(kGrey);
    return label;
}

QXMediaPtr feelingOf(const TableItemPtr& object)
{
    return TableObjectItem<QXMedia>::objectOf(object);
}

// Measures with a throwaway label set up like the body label (same font, no line limit, width
// 230), rounding up so a fractional height does not clip the last line.
qreal bodyHeight(const QString& body)
{
    Label probe;
    probe.setFont(Fonts::system(kFontSize));
    probe.setNumberOfLines(0);
    probe.setText(body);
    return std::ceil(probe.sizeThatFits(QSizeF(FeelingsListCell::kTextWidth, 0)).height());
}

} // namespace

FeelingsListCell::FeelingsListCell(CellStyle style, QWidget* parent)
    : QXBaseTableViewCell(style, parent)
{
    QWidget* content = contentView();
    m_nameLink = new QXLinkLabel(content);
    m_nameLink->label()->setFont(Fonts::boldSystem(kFontSize));
    m_sharedLabel = greyLabel(content);
    m_sharedLabel->setText(QStringLiteral("分享了一段心情"));
    m_bodyLabel = new Label(content);
    m_bodyLabel->setFont(Fonts::system(kFontSize));
    m_bodyLabel->setTextColor(Qt::black);
    m_bodyLabel->setNumberOfLines(0);
    m_timeLabel = greyLabel(content);
    m_sourceLabel = greyLabel(content);
    m_cityLabel = greyLabel(content);
    m_countLabel = greyLabel(content);
    m_countLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

FeelingsListCell::~FeelingsListCell() = default;

qreal FeelingsListCell::rowHeightForObject(const TableView*, const TableItemPtr& object)
{
    const QXMediaPtr feeling = feelingOf(object);
    // A missing feeling counts as empty text. For example, a text 40 high gives 40 + 60 = 100,
    // while no feeling gives 60, which the floor raises to kRowHeight.
    const qreal height = (feeling ? bodyHeight(feeling->body()) : 0) + kExtraHeight;
    return std::max(height, kRowHeight);
}

void FeelingsListCell::setObject(const TableItemPtr& object)
{
    TableCell::setObject(object);
    const QXMediaPtr feeling = feelingOf(object);
    const QXUserPtr creator = feeling ? feeling->creator() : nullptr;
    // Passes the row's height as rowHeightForObject computes it; no table view is needed for that.
    updateCellWithUser(creator, rowHeightForObject(nullptr, object));
    // Every field is set each time: a reused row keeps nothing of the last feeling.
    m_nameLink->label()->setText(creator ? creator->nickname() : QString());
    // Links to the profile only for a positive userId(); otherwise the link is cleared.
    m_nameLink->setUrl(userId() > 0 ? QXRoutes::user(userId()) : QString());
    m_bodyLabel->setText(feeling ? feeling->body() : QString());
    const QDateTime time = feeling ? feeling->createTime() : QDateTime();
    m_timeLabel->setText(time.isValid()
            ? QXUtilities::formaterDateString(time, QStringLiteral("HH:mm"))
            : QString());
    m_sourceLabel->setText(
        feeling ? QXUtilities::formaterSourceString(feeling->source()) : QString());
    m_cityLabel->setText(feeling && feeling->location() ? feeling->location()->city() : QString());
    m_countLabel->setText(
        feeling ? QStringLiteral("%1评论").arg(feeling->commentsSize()) : QString());
    // Without a feeling the fixed phrase hides as well, so an empty row shows no words.
    m_sharedLabel->setVisible(bool(feeling));
    setNeedsLayout();
}

void FeelingsListCell::layoutSubviews()
{
    QXBaseTableViewCell::layoutSubviews();
    m_nameLink->sizeToFit();
    m_nameLink->move(kTextLeft, kTop);
    m_sharedLabel->sizeToFit();
    m_sharedLabel->move(m_nameLink->geometry().right() + 1 + kGap, kTop);
    // Measures the text again rather than relying on sizeToFit, so the label's height matches the
    // one used for the row.
    const int body = int(bodyHeight(m_bodyLabel->text()));
    m_bodyLabel->setGeometry(kTextLeft, kBodyTop, kTextWidth, body);
    const int bottom = kBodyTop + body + 4;
    int x = kTextLeft;
    // Time, client and city run left to right. An empty label takes no place and no gap, so a
    // missing client puts the city right after the time.
    for (Label* label : { m_timeLabel, m_sourceLabel, m_cityLabel }) {
        label->sizeToFit();
        label->move(x, bottom);
        if (label->width() > 0 && !label->text().isEmpty())
            x += label->width() + kGap;
    }
    m_countLabel->sizeToFit();
    // Right-aligns the count against kCountRight whatever its width.
    m_countLabel->move(kCountRight - m_countLabel->width(), bottom);
}
