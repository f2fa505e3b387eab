#pragma once

#include "content/eventlists/QXActivityListType.h"
#include "core/model/QXActivity.h"

#include <QJsonObject>
#include <QList>
#include <memory>

class QXMainActivity;
using QXMainActivityPtr = std::shared_ptr<QXMainActivity>;

// One summary row of the events main page: a kind and its first events, in reply order.
class QXMainActivity final
{
public:
    explicit QXMainActivity(QXActivityListType type = QXActivityListTypes::kOwn);

    /// A summary of `type` holding the events of the dictionary's "event" (a list of
    /// events or one event); none for anything else.
    [[nodiscard]] static QXMainActivityPtr objectWithDictionary(
        const QJsonObject& dictionary, QXActivityListType type);

    [[nodiscard]] QXActivityListType activityType() const { return m_activityType; }
    void setActivityType(QXActivityListType type) { m_activityType = type; }
    [[nodiscard]] const QList<QXActivityPtr>& activites() const { return m_activites; }
    void setActivites(const QList<QXActivityPtr>& activites) { m_activites = activites; }

private:
    QXActivityListType m_activityType;
    QList<QXActivityPtr> m_activites;
};
