/*
 * Lays out an event's detail row: the organiser, the body panel, an ended badge, and a source line
 * with a place button under the body. rowHeightForObject and setObject follow the same geometry,
 * so the table's height for a row matches where setObject puts the last line. The place button
 * climbs the widget tree to the enclosing screen, and pushes a map of the event's place only when
 * that screen is an event detail screen.
 */
#include "content/eventdetail/ActivityDetailCell.h"

#include "content/eventdetail/ActivityBodyView.h"
#include "content/eventdetail/ActivityCreatorView.h"
#include "content/eventdetail/ActivityDetailViewController.h"
#include "content/place/MapScanViewController.h"
#include "core/model/QXUtilities.h"
#include "platform/framework/ImageLoader.h"
#include "platform/framework/table/TableObjectItem.h"
#include "platform/kit/BidiIsolation.h"
#include "platform/kit/Fonts.h"
#include "platform/kit/Label.h"
#include "platform/kit/NavigationStack.h"
#include "shell/menu/QXMenuImageView.h"
#include "shell/style/QXImageButton.h"

namespace {

const QColor kActivityDetailCellGrey(160, 160, 160);
const QRect kCreatorFrame(10, 10, 300, 40);
const QRect kFinishedFrame(263, 0, 57, 48);
constexpr int kBodyLeft = 10;
constexpr int kBodyWidth = 300;
constexpr int kLineHeight = 16;
constexpr int kPositionLeft = 240;
constexpr int kPositionWidth = 70;
constexpr int kIconSide = 16;

} // namespace

ActivityDetailCell::ActivityDetailCell(CellStyle style, QWidget* parent)
    : TableCell(style, parent)
{
    setSelectionStyle(SelectionStyle::None);
    QWidget* content = contentView();
    m_creatorView = new ActivityCreatorView(content);
    m_creatorView->setGeometry(kCreatorFrame);
    m_bodyView = new ActivityBodyView(content);
    // The body starts 10 below the organiser, at y 60, and has zero height until setObject fills
    // it.
    m_bodyView->setGeometry(kBodyLeft, kCreatorFrame.bottom() + 1 + 10, kBodyWidth, 0);

    m_finishedIcon = new QXMenuImageView(content);
    m_finishedIcon->setImage(QStringLiteral("activity-finished-icon.png"));
    m_finishedIcon->setGeometry(kFinishedFrame);
    m_finishedIcon->hide();

    m_sourceView = new Label(content);
    m_sourceView->setFont(Fonts::system(10));
    m_sourceView->setTextColor(kActivityDetailCellGrey);
    m_sourceView->setBackgroundColor(Qt::transparent);
    m_sourceView->setAttribute(Qt::WA_TransparentForMouseEvents);

    m_position = new QXImageButton(QRect(kPositionLeft, 0, kPositionWidth, kLineHeight), content);
    m_position->setTitle(QStringLiteral("地理位置"));
    m_position->setImage(ImageLoader::shared().pixmap(QStringLiteral("position_icon_activity.png")),
        QSizeF(kIconSide, kIconSide));
    connect(m_position, &QXImageButton::touchUpInside, this, [this] { OnPositionIconTap(); });
}

ActivityDetailCell::~ActivityDetailCell() = default;

qreal ActivityDetailCell::rowHeightForObject(const TableView* tableView, const TableItemPtr& object)
{
    if (const QXActivityPtr activity = TableObjectItem<QXActivity>::objectOf(object)) {
        return ActivityBodyView::textHeight(activity->body())
            + (activity->participators().isEmpty() ? kRowExtraWithoutParticipators
                                                   : kRowExtraWithParticipators);
    }
    return TableCell::rowHeightForObject(tableView, object);
}

QString ActivityDetailCell::sourceText(const QXActivity& activity)
{
    return QStringLiteral("发布于%1 %2 %3")
        .arg(QXUtilities::formatedStringSinceDate(activity.createTime()),
            QXUtilities::formaterSourceString(activity.source()),
            BidiIsolation::isolated(activity.location() ? activity.location()->city() : QString()));
}

void ActivityDetailCell::setObject(const TableItemPtr& object)
{
    const QXActivityPtr activity = TableObjectItem<QXActivity>::objectOf(object);
    // Any object that is not an event leaves the cell, including the base's state, as it was.
    if (!activity)
        return;
    TableCell::setObject(object);
    m_activity = activity;
    m_creatorView->setCreator(activity->creator());
    m_bodyView->setActivityBody(activity);
    m_finishedIcon->setVisible(activity->activityStatus() == QXActivityEnded);
    // Raised over the organiser view, whose frame the badge overlaps at the top right.
    m_finishedIcon->raise();

    // The line sits 5 below the body's last pixel row. The button is moved there on every fill
    // because the body's height changes with each event; with a place, the source line is 240 - 10
    // - 5 = 225 wide.
    const int lineTop = m_bodyView->geometry().bottom() + 1 + 5;
    const bool located = bool(activity->location());
    m_position->setVisible(located);
    m_position->move(kPositionLeft, lineTop);
    m_sourceView->setText(sourceText(*activity));
    // The line stops short of the place button rather than running under it.
    m_sourceView->setGeometry(
        kBodyLeft, lineTop, located ? kPositionLeft - kBodyLeft - 5 : kBodyWidth, kLineHeight);
}

void ActivityDetailCell::OnPositionIconTap()
{
    if (!m_activity || !m_activity->location())
        return;
    // Walks up to the first enclosing screen. If that screen is not an event detail screen, or has
    // no navigation stack, the tap does nothing.
    for (QWidget* up = parentWidget(); up; up = up->parentWidget()) {
        if (auto* screen = qobject_cast<Screen*>(up)) {
            if (!qobject_cast<ActivityDetailViewController*>(screen))
                return;
            if (NavigationStack* stack = screen->navigationStack())
                stack->push(std::make_unique<MapScanViewController>(m_activity->location()), true);
            return;
        }
    }
}
