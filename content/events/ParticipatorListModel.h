#pragma once

#include "people/friends/PagedUserListModel.h"

// Those who signed up for one event, 25 a page. A refreshed first page always replaces
// the list, so people who withdrew do not linger.
class ParticipatorListModel final : public PagedUserListModel
{
    Q_OBJECT

public:
    static inline const QString kFields = QStringLiteral(
        "id,url,nickname,tags,location,gender,isPrimaryAuthenticate,isAdvanceAuthenticate");

    explicit ParticipatorListModel(qint64 activityId, QObject* parent = nullptr);
    ~ParticipatorListModel() override;

    [[nodiscard]] qint64 activityId() const { return m_activityId; }
    [[nodiscard]] const QList<QXUserPtr>& userList() const { return users(); }

private:
    qint64 m_activityId;
};
