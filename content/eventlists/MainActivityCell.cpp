/*
 * A 124-high summary row for one kind of event list. It shows the kind's image at the left, then
 * either up to kSlots lines pairing an item (a date or a distance) with an event body, or a
 * two-line message when there are no events. The constructor builds every label once at a fixed
 * place. setObject ignores any object that does not wrap a QXMainActivity; otherwise showSummary
 * hides or shows the labels and sets their texts for the summary's kind. Each kind's image and
 * texts come from static helpers keyed by the list kind.
 */
#include "content/eventlists/MainActivityCell.h"

#include "core/model/QXUtilities.h"
#include "platform/framework/table/TableObjectItem.h"
#include "platform/kit/Fonts.h"
#include "platform/kit/Label.h"
#include "shell/menu/QXMenuImageView.h"

#include <QPalette>

namespace {

//  +--------------------------------------------------------------+ top line, 2 high
//  | +-------+                                                    |
//  | | kind  |  06月01日 | 周末去爬山                         >   |  items 70 wide,
//  | | 67x86 |  06月03日 | 读书会                                 |  right-aligned,
//  | |       |  暂无安排                                          |  from y 32
//  | +-------+                                                    |
//  +--------------------------------------------------------------+ 124 high
const QRect kKindFrame(10, 19, 67, 86);
const QColor kLineColor(233, 233, 233);
const QColor kGrey(160, 160, 160);
constexpr int kItemWidth = 70;
constexpr int kItemHeight = 20;
constexpr int kFirstItemTop = 32;
constexpr int kDescriptionGap = 5;
constexpr int kDescriptionRight = 290;
constexpr int kEmptySlotGap = 10;
constexpr int kNoActivityTop = 42;
constexpr int kNoActivityRight = 300;
constexpr int kFontSize = 15;

int itemLeft()
{
    // 10 + 67 = 77, so the items begin at the right edge of the kind image.
    return kKindFrame.x() + kKindFrame.width();
}

Label* makeLabel(QWidget* parent, const QColor& color)
{
    auto* label = new Label(parent);
    label->setFont(Fonts::system(kFontSize));
    label->setTextColor(color);
    label->setBackgroundColor(Qt::transparent);
    return label;
}

} // namespace

MainActivityCell::MainActivityCell(CellStyle style, QWidget* parent)
    : TableCell(style, parent)
{
    QWidget* content = contentView();
    m_activityKind = new QXMenuImageView(content);
    m_activityKind->setGeometry(kKindFrame);
    m_rowLine = new QWidget(content);
    m_rowLine->setAutoFillBackground(true);
    QPalette line = m_rowLine->palette();
    line.setColor(QPalette::Window, kLineColor);
    m_rowLine->setPalette(line);
    // The top line has a fixed width of 320 and does not follow the cell's width.
    m_rowLine->setGeometry(0, 0, 320, 2);
    m_rowLine->setAttribute(Qt::WA_TransparentForMouseEvents);

    const int left = itemLeft();
    for (int i = 0; i < kSlots; ++i) {
        // Slot tops step by 20 from 32, giving 32, 52, 72 and so on.
        const int top = kFirstItemTop + i * kItemHeight;
        Label* item = makeLabel(content, Qt::black);
        item->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        item->setGeometry(left, top, kItemWidth, kItemHeight);
        Label* description = makeLabel(content, kGrey);
        description->setLineBreakMode(LineBreakMode::Clip);
        const int descriptionLeft = left + kItemWidth + kDescriptionGap;
        // The description starts at x 152 with a width of 290 − 147 = 143, so it ends at x 295.
        description->setGeometry(
            descriptionLeft, top, kDescriptionRight - (left + kItemWidth), kItemHeight);
        m_activityItems.append(item);
        m_descriptions.append(description);
    }
    // The two message lines sit at x 87, are 300 − 77 = 223 wide, and have tops at 42 and 62.
    const int noLeft = left + kEmptySlotGap;
    m_noActivity = makeLabel(content, kGrey);
    m_noActivity->setGeometry(noLeft, kNoActivityTop, kNoActivityRight - left, kItemHeight);
    m_subNoActivity = makeLabel(content, kGrey);
    m_subNoActivity->setGeometry(
        noLeft, kNoActivityTop + kItemHeight, kNoActivityRight - left, kItemHeight);
    m_noActivity->hide();
    m_subNoActivity->hide();

    setAccessoryType(AccessoryType::DisclosureIndicator);
    setSelectionStyle(SelectionStyle::None);
}

MainActivityCell::~MainActivityCell() = default;

qreal MainActivityCell::rowHeightForObject(const TableView* tableView, const TableItemPtr& object)
{
    // Any other object falls back to the base class's height.
    if (TableObjectItem<QXMainActivity>::objectOf(object))
        return kRowHeight;
    return TableCell::rowHeightForObject(tableView, object);
}

QString MainActivityCell::kindImage(QXActivityListType type)
{
    switch (type) {
    case QXActivityListTypes::kOwn:
        return QStringLiteral("bg_2001.png");
    case QXActivityListTypes::kFriends:
        return QStringLiteral("bg_2002.png");
    default:
        // Reached for kNearby and for any value that is not own or friends; the same applies to
        // the two text helpers below.
        return QStringLiteral("bg_2003.png");
    }
}

QString MainActivityCell::emptySlotText(QXActivityListType type)
{
    switch (type) {
    case QXActivityListTypes::kOwn:
        return QStringLiteral("暂无安排");
    case QXActivityListTypes::kFriends:
        return QStringLiteral("好友们暂无安排");
    default:
        return QStringLiteral("附近暂无活动");
    }
}

std::pair<QString, QString> MainActivityCell::noActivityTexts(QXActivityListType type)
{
    switch (type) {
    case QXActivityListTypes::kOwn:
        return { QStringLiteral("不能这么拼命"), QStringLiteral("快组织活动找朋友放松下吧") };
    case QXActivityListTypes::kFriends:
        return { QStringLiteral("最近朋友都很忙"), QStringLiteral("组织活动让朋友一起玩吧") };
    default:
        return { QStringLiteral("周围人太忙了"), QStringLiteral("邀请附近的朋友一起玩吧") };
    }
}

QString MainActivityCell::itemText(QXActivityListType type, const QXActivity& activity)
{
    // Nearby lists show the distance; the other kinds show the start as "MM月dd日".
    if (type == QXActivityListTypes::kNearby)
        return QXUtilities::formaterDistanceString(activity.distance());
    return QXUtilities::formaterDateString(activity.startTime(), QStringLiteral("MM月dd日"));
}

void MainActivityCell::setObject(const TableItemPtr& object)
{
    const QXMainActivityPtr summary = TableObjectItem<QXMainActivity>::objectOf(object);
    // A non-summary object leaves the cell showing its previous content, and the base setObject is
    // not called either.
    if (!summary)
        return;
    TableCell::setObject(object);
    showSummary(*summary);
}

void MainActivityCell::showSummary(const QXMainActivity& summary)
{
    const QXActivityListType type = summary.activityType();
    const QList<QXActivityPtr>& events = summary.activites();
    m_activityKind->setImage(kindImage(type));
    const int left = itemLeft();
    // With no events, every slot is hidden and only the two message lines show.
    if (events.isEmpty()) {
        for (int i = 0; i < kSlots; ++i) {
            m_activityItems[i]->hide();
            m_descriptions[i]->hide();
        }
        const auto [first, second] = noActivityTexts(type);
        m_noActivity->setText(first);
        m_subNoActivity->setText(second);
        m_noActivity->show();
        m_subNoActivity->show();
        return;
    }
    m_noActivity->hide();
    m_subNoActivity->hide();
    for (int i = 0; i < kSlots; ++i) {
        Label* item = m_activityItems[i];
        Label* description = m_descriptions[i];
        const int top = kFirstItemTop + i * kItemHeight;
        // A null event inside the list's range is shown as an empty slot.
        if (i < events.size() && events[i]) {
            const int itemRight = left + kItemWidth;
            item->setText(itemText(type, *events[i]));
            // The geometry is set again because an earlier empty-slot fill moved this description
            // to the left.
            description->setGeometry(
                itemRight + kDescriptionGap, top, kDescriptionRight - itemRight, kItemHeight);
            description->setText(events[i]->body());
            item->show();
        } else {
            // Every slot past the events shows the kind's empty text at x 87, and its item label
            // stays hidden.
            const int emptyLeft = left + kEmptySlotGap;
            item->hide();
            description->setGeometry(
                emptyLeft, top, kDescriptionRight - (left + kItemWidth), kItemHeight);
            description->setText(emptySlotText(type));
        }
        // The description is shown in both branches because an empty summary hid all of them.
        description->show();
    }
}
