/*
 * Turns the model's loaded events into table sections and picks a cell class for each item type.
 * The constructor creates the paged model as a child of this object and hands it to the base
 * class. After each load, tableViewDidLoadModel rebuilds every section from the model and replaces
 * the old ones in one setSections call. The order is the create row, then the day sections, then
 * the empty row, then the "更多" row.
 */
#include "content/eventlists/ActivitiesListDataSource.h"

#include "content/eventlists/ActivitiesListCell.h"
#include "content/eventlists/ActivitiesListModel.h"
#include "content/templates/ActivityTemplate.h"
#include "core/app/OwnUser.h"
#include "core/model/QXUtilities.h"
#include "platform/framework/table/TableMoreButtonItem.h"
#include "platform/framework/table/TableStringItem.h"
#include "platform/framework/table/TableTexts.h"
#include "shell/list/QXEmptyListCell.h"
#include "shell/list/QXEmptyListItem.h"
#include "shell/list/QXFunctionTableViewCell.h"
#include "shell/list/QXTableMoreButtonCell.h"

namespace {

// 1 January 2001 00:00 UTC, the date headers' reference, in ms since 1970.
constexpr qint64 kReferenceDateMs = 978307200000;

} // namespace

ActivitiesListDataSource::ActivitiesListDataSource(
    qint64 userId, QXActivityListType type, QObject* parent)
    : QXSectionDataSource(parent)
    , m_userId(userId)
    , m_type(type)
    , m_model(new ActivitiesListModel(userId, type, this))
{
    setModel(m_model);
}

ActivitiesListDataSource::~ActivitiesListDataSource() = default;

bool ActivitiesListDataSource::isOwnList() const
{
    return m_type == QXActivityListTypes::kOwn && isOwnUser(m_userId);
}

QString ActivitiesListDataSource::sectionTitle(const QDateTime& start)
{
    // For a start of 2 January 2001 00:00 UTC, the difference is 86400000 ms, giving
    // "86400.000000". Starts before the reference date give negative titles.
    const double seconds = double(start.toMSecsSinceEpoch() - kReferenceDateMs) / 1000.0;
    return QString::number(seconds, 'f', 6);
}

TableCellClass ActivitiesListDataSource::cellClassForObject(
    const TableView* tableView, const TableItemPtr& object) const
{
    if (dynamic_cast<const QXEntityTableViewItem*>(object.get()))
        return TableCellClass::of<ActivitiesListCell>();
    if (dynamic_cast<const TableStringItem*>(object.get()))
        return TableCellClass::of<QXFunctionTableViewCell>();
    if (dynamic_cast<const TableMoreButtonItem*>(object.get()))
        return TableCellClass::of<QXTableMoreButtonCell>();
    if (dynamic_cast<const QXEmptyListItem*>(object.get()))
        return TableCellClass::of<QXEmptyListCell>();
    // Any item that is none of the four types gets the base class's cell.
    return QXSectionDataSource::cellClassForObject(tableView, object);
}

void ActivitiesListDataSource::tableViewDidLoadModel(TableView*)
{
    const bool own = isOwnList();
    QList<TableSection> sections;
    // The create row gets its own untitled section, and only on the member's own list.
    if (own)
        sections.append(
            TableSection { QString(), { TableStringItem::itemWithString(kCreateRow) } });
    const QList<QXActivityPtr>& events = m_model->activitiesList();
    QString lastDay;
    bool first = true;
    for (const QXActivityPtr& event : events) {
        const QString day
            = QXUtilities::formaterDateString(event->startTime(), QStringLiteral("yyyy-MM-dd"));
        // Days are compared as formatted text against the event just before, so only neighbouring
        // events share a section. The section title comes from the first event of that day.
        if (first || day != lastDay)
            sections.append(TableSection { sectionTitle(event->startTime()), {} });
        first = false;
        lastDay = day;
        // An event the template gives no row for still opens its day section, which can stay
        // empty.
        if (QXEntityTableViewItemPtr row = ActivityTemplate::sharedTemplate()->itemForObject(event))
            sections.last().items.append(row);
    }
    // The empty row depends only on there being no events at all, not on how many rows were made.
    if (events.isEmpty()) {
        sections.append(TableSection {
            QString(), { QXEmptyListItem::itemWithType(own ? kOwnEmptyType : kOtherEmptyType) } });
    }
    // The "更多" row always comes last, even after the empty row.
    if (m_model->hasMore())
        sections.append(
            TableSection { QString(), { TableMoreButtonItem::itemWithText(TableTexts::more()) } });
    setSections(sections);
}
