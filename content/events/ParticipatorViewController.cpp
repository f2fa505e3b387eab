/*
 * Shows who signed up for one event. createModel hands the table a ParticipatorListDataSource for
 * the stored event id, and createDelegate adds pull-to-refresh. A tap on a user row opens that
 * user's route through AppMap.
 */
#include "content/events/ParticipatorViewController.h"

#include "content/events/ParticipatorListDataSource.h"
#include "core/model/QXUser.h"
#include "core/navigation/AppMap.h"
#include "core/navigation/QXRoutes.h"
#include "platform/framework/table/TableObjectItem.h"
#include "platform/framework/table/TableViewDragRefreshDelegate.h"

ParticipatorViewController::ParticipatorViewController(qint64 activityId, QWidget* parent)
    : TableScreen(parent)
    , m_activityId(activityId)
{
    setTitle(QStringLiteral("报名者"));
}

std::unique_ptr<ParticipatorViewController> ParticipatorViewController::initWithActivityId(
    qint64 activityId)
{
    return std::make_unique<ParticipatorViewController>(activityId);
}

ParticipatorViewController::~ParticipatorViewController() = default;

void ParticipatorViewController::createModel()
{
    // The data source is made when the table asks for its model, always for the id fixed at
    // construction.
    setDataSource(new ParticipatorListDataSource(m_activityId));
}

TableViewDelegate* ParticipatorViewController::createDelegate()
{
    return new TableViewDragRefreshDelegate(this);
}

void ParticipatorViewController::didSelectObject(const TableItemPtr& object, const IndexPath&)
{
    // A tap on the more row, or on any item that does not wrap a user, does nothing here.
    if (const QXUserPtr user = TableObjectItem<QXUser>::objectOf(object))
        AppMap::map()->openUrl(QXRoutes::user(user->id()));
}
