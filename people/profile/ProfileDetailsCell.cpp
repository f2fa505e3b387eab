/*
 * Lays out a profile's signature, tags and place as stacked lines, each a widget holding an icon,
 * a caption and a wrapping value label, all built once in the constructor. setObject fills the
 * labels and asks for layout. layoutSubviews then hides an empty signature or tags line and stacks
 * the rest from the top. rowHeightForObject computes the same total from the model, so the row and
 * the layout agree; valueHeight and placeText serve both paths.
 */
#include "people/profile/ProfileDetailsCell.h"

#include "core/app/AppAccount.h"
#include "core/location/QXLocationManager.h"
#include "core/model/QXLocation.h"
#include "people/profile/ProfileUserCellItem.h"
#include "platform/kit/Fonts.h"
#include "platform/kit/Label.h"
#include "platform/kit/TextPainter.h"
#include "shell/list/QXBaseTableViewCell.h"
#include "shell/menu/QXMenuImageView.h"

#include <algorithm>
#include <cmath>

namespace {

const QColor kGray(160, 160, 160);
constexpr int kIconLeft = 10;
constexpr int kGap = 5;
constexpr int kFontSize = 12;

// These must match the font, wrapping and line count that makeLine gives the value labels, or the
// measured heights would differ from the drawn text.
TextPainter::Attributes valueAttributes()
{
    TextPainter::Attributes attributes;
    attributes.font = Fonts::system(kFontSize);
    attributes.alignment = Qt::AlignLeft | Qt::AlignTop;
    attributes.lineBreakMode = LineBreakMode::WordWrap;
    attributes.numberOfLines = 0;
    return attributes;
}

} // namespace

//   [icon] 个人签名: value, wrapped within 224 ..............   running top 0
//                    ...                                        + its height + 10
//   [icon] 个人标签: value ...                                  + its height + 10
//   [icon] 最近位置: 北京朝阳路
ProfileDetailsCell::ProfileDetailsCell(CellStyle style, QWidget* parent)
    : TableCell(style, parent)
{
    setSelectionStyle(SelectionStyle::None);
    setTag(QXBaseTableViewCell::kCellTag);
    setBackgroundColor(Qt::white);
    m_signatureView
        = makeLine(QStringLiteral("profile_icon_2.png"), QStringLiteral("个人签名:"), &m_signature);
    m_tagsView
        = makeLine(QStringLiteral("profile_icon_3.png"), QStringLiteral("个人标签:"), &m_tags);
    m_locationView
        = makeLine(QStringLiteral("profile_icon_1.png"), QStringLiteral("最近位置:"), &m_location);
}

ProfileDetailsCell::~ProfileDetailsCell() = default;

// Creates the line as a child of the content view and hands its value label back through `value`.
// The caption sits just right of the icon and the value just right of the caption, all at y 0.
QWidget* ProfileDetailsCell::makeLine(const QString& icon, const QString& caption, Label** value)
{
    auto* line = new QWidget(contentView());
    auto* image = new QXMenuImageView(line);
    image->setImage(icon);
    image->setGeometry(QRect(QPoint(kIconLeft, 0), image->sizeHint()));
    auto* title = new Label(caption, line);
    title->setFont(Fonts::system(kFontSize));
    title->setTextColor(kGray);
    title->sizeToFit();
    title->move(image->geometry().right() + 1 + kGap, 0);
    *value = new Label(line);
    (*value)->setFont(Fonts::system(kFontSize));
    (*value)->setTextColor(kGray);
    (*value)->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    (*value)->setLineBreakMode(LineBreakMode::WordWrap);
    (*value)->setNumberOfLines(0);
    (*value)->move(title->geometry().right() + 1 + kGap, 0);
    return line;
}

int ProfileDetailsCell::valueHeight(const QString& text)
{
    if (text.isEmpty())
        return 0;
    // Rounded up so a fractional text height never clips the last line.
    return int(std::ceil(TextPainter::measure(text, valueAttributes(), kValueWidth).height()));
}

QString ProfileDetailsCell::placeText(const QXUser& user)
{
    const QXLocationPtr location = ProfileUserCellItem::isOwnUser(user)
        ? QXLocationManager::sharedLocationManager().latestLocation()
        : user.location();
    const QString city = location ? location->city() : QString();
    const QString street = location ? location->street() : QString();
    // City and street are joined with no separator; when only one is known, that one is shown
    // alone.
    const QString text = city + street;
    return text.isEmpty() ? QStringLiteral("来自火星") : text;
}

qreal ProfileDetailsCell::rowHeightForObject(const TableView*, const TableItemPtr& object)
{
    const ProfileUserCellItem* item = ProfileUserCellItem::of(object);
    // Without a user, the row is only the minimum place height of 12.
    if (!item || !item->user())
        return kPlaceHeight;
    const QXUser& user = *item->user();
    const auto line
        = [](const QString& text) { return text.isEmpty() ? 0 : valueHeight(text) + kLineGap; };
    // Example: a signature measuring 15, no tags and a place measuring 14 give (15 + 10) + 0 +
    // max(12, 14) = 39.
    return line(user.signature()) + line(user.tags())
        + std::max(kPlaceHeight, valueHeight(placeText(user)));
}

void ProfileDetailsCell::setObject(const TableItemPtr& object)
{
    TableCell::setObject(object);
    const ProfileUserCellItem* item = ProfileUserCellItem::of(object);
    if (!item || !item->user()) {
        // Clears the labels so a reused cell shows no previous user's text.
        prepareForReuse();
        return;
    }
    const QXUser& user = *item->user();
    m_signature->setText(user.signature());
    m_tags->setText(user.tags());
    m_location->setText(placeText(user));
    setNeedsLayout();
}

void ProfileDetailsCell::prepareForReuse()
{
    TableCell::prepareForReuse();
    m_signature->setText(QString());
    m_tags->setText(QString());
    m_location->setText(QString());
}

void ProfileDetailsCell::placeLine(QWidget* line, Label* value, int top) const
{
    // Every line is at least kPlaceHeight tall, even for a short value.
    const int height = std::max(valueHeight(value->text()), kPlaceHeight);
    value->resize(kValueWidth, height);
    line->setGeometry(0, top, contentView()->width(), height);
}

void ProfileDetailsCell::layoutSubviews()
{
    TableCell::layoutSubviews();
    int top = 0;
    for (const auto& [line, value] :
        { std::pair { m_signatureView, m_signature }, std::pair { m_tagsView, m_tags } }) {
        // An empty line is hidden and skipped, so the next line moves up and top stays in step
        // with rowHeightForObject.
        line->setVisible(!value->text().isEmpty());
        if (value->text().isEmpty())
            continue;
        placeLine(line, value, top);
        // Advances by the same amount that rowHeightForObject adds for each line.
        top += valueHeight(value->text()) + kLineGap;
    }
    placeLine(m_locationView, m_location, top);
}
