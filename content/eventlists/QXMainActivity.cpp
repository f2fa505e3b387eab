/*
 * Builds a summary from one kind's reply object. It keeps only the events that parse and can be
 * listed, in reply order, and stores the kind as given, without checking it.
 */
#include "content/eventlists/QXMainActivity.h"

#include "core/model/QXJson.h"

QXMainActivity::QXMainActivity(QXActivityListType type)
    : m_activityType(type)
{ }

QXMainActivityPtr QXMainActivity::objectWithDictionary(
    const QJsonObject& dictionary, QXActivityListType type)
{
    auto summary = std::make_shared<QXMainActivity>(type);
    for (const QJsonObject& event : QXJson::listItems(dictionary, u"event")) {
        if (QXActivityPtr activity = QXActivity::objectWithDictionary(event);
            activity && activity->canBeListed())
            summary->m_activites.append(activity);
    }
    return summary;
}
