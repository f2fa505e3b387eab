/*
 * Rebuilds the picker's sections after each invite model load. The activity decides who is left
 * out, and the screen, held through a guarded pointer, supplies the marks. cellClassForObject maps
 * picker rows to the invite cell and the more item to the more-button cell.
 */
#include "content/events/ActivityInviteFriendsDataSource.h"

#include "content/events/ActivityInviteFriendsCell.h"
#include "content/events/ActivityInviteFriendsViewController.h"
#include "content/events/ActivityInviteListModel.h"
#include "content/events/QXSelectedObject.h"
#include "platform/framework/table/TableMoreButtonItem.h"
#include "shell/list/QXTableMoreButtonCell.h"

ActivityInviteFriendsDataSource::ActivityInviteFriendsDataSource(
    QXActivityPtr activity, ActivityInviteFriendsViewController* screen, QObject* parent)
    : QXSectionDataSource(parent)
    , m_activity(std::move(activity))
    , m_screen(screen)
{
    setModel(new ActivityInviteListModel(this));
}

ActivityInviteFriendsDataSource::~ActivityInviteFriendsDataSource() = default;

ActivityInviteListModel* ActivityInviteFriendsDataSource::inviteModel() const
{
    return modelAs<ActivityInviteListModel>();
}

TableCellClass ActivityInviteFriendsDataSource::cellClassForObject(
    const TableView* tableView, const TableItemPtr& object) const
{
    if (dynamic_cast<const QXSelectedObject*>(object.get()))
        return TableCellClass::of<ActivityInviteFriendsCell>();
    if (dynamic_cast<const TableMoreButtonItem*>(object.get()))
        return TableCellClass::of<QXTableMoreButtonCell>();
    return QXSectionDataSource::cellClassForObject(tableView, object);
}

void ActivityInviteFriendsDataSource::tableViewDidLoadModel(TableView* tableView)
{
    Q_UNUSED(tableView);
    const ActivityInviteListModel* model = inviteModel();
    QList<TableSection> sections;
    // With no friends there is no friend section at all, though the more row can still appear.
    if (model && !model->inviteList().isEmpty()) {
        // The header shows the server's total, not the rows shown: with maxUserCount 40 it reads
        // "40个好友" however many rows follow.
        TableSection friends { QStringLiteral("%1个好友").arg(model->maxUserCount()), {} };
        // With no known creator the organiser id is 0, so only a user with id 0 would be skipped
        // as organiser.
        const qint64 organiser
            = m_activity && m_activity->creator() ? m_activity->creator()->id() : 0;
        for (const QXUserPtr& user : model->inviteList()) {
            if (user->id() == organiser || (m_activity && m_activity->isApplyUser(user->id())))
                continue;
            auto row = QXSelectedObject::initWithObject(user);
            // Rows are rebuilt on every load, so each mark comes from the screen's list rather
            // than an earlier row; once the screen is gone, no row is marked.
            row->setIsSelected(m_screen && m_screen->isSelectedObject(user));
            friends.items.append(row);
        }
        sections.append(friends);
    }
    if (model && model->hasMore())
        sections.append(TableSection {
            QString(), { TableMoreButtonItem::itemWithText(QStringLiteral("更多")) } });
    setSections(sections);
}
