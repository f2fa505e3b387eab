/*
 * Pages through one event's followers endpoint, asking for the fields in kFields and reading each
 * user from the "user" key.
 */
#include "content/events/ParticipatorListModel.h"

ParticipatorListModel::ParticipatorListModel(qint64 activityId, QObject* parent)
    : PagedUserListModel(QStringLiteral("events/%1/followers.cn.json").arg(activityId), kFields,
        QStringLiteral("user"), parent)
    , m_activityId(activityId)
{ }

ParticipatorListModel::~ParticipatorListModel() = default;
