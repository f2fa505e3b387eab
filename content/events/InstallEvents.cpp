/*
 * Registers factories with AppMap, each under a screen's class name and a selector string, so the
 * event screens can be opened by name from a single id. The comment and report composers get two
 * entries each, one taking an event id and one taking a comment id. The invite and participants
 * screens take an event id only.
 */
#include "content/events/InstallEvents.h"

#include "content/events/ActivityCommentViewController.h"
#include "content/events/ActivityInviteFriendsViewController.h"
#include "content/events/ActivityReportViewController.h"
#include "content/events/ParticipatorViewController.h"
#include "core/navigation/AppMap.h"

void installEvents()
{
    AppMap* map = AppMap::map();
    // The same class name is registered twice with different selectors, so only the selector tells
    // an event id from a comment id.
    map->registerScreen(QStringLiteral("ActivityCommentViewController"),
        QStringLiteral("initWithActivityId:"),
        [](qint64 id) { return ActivityCommentViewController::initWithActivityId(id); });
    map->registerScreen(QStringLiteral("ActivityCommentViewController"),
        QStringLiteral("initWithCommentId:"),
        [](qint64 id) { return ActivityCommentViewController::initWithCommentId(id); });
    map->registerScreen(QStringLiteral("ActivityReportViewController"),
        QStringLiteral("initWithActivityId:"),
        [](qint64 id) { return ActivityReportViewController::initWithActivityId(id); });
    map->registerScreen(QStringLiteral("ActivityReportViewController"),
        QStringLiteral("initWithCommentId:"),
        [](qint64 id) { return ActivityReportViewController::initWithCommentId(id); });
    // The event's screen hands over the whole event; by name only its id is known.
    map->registerScreen(QStringLiteral("ActivityInviteFriendsViewController"),
        QStringLiteral("initWithActivityId:"),
        [](qint64 id) { return ActivityInviteFriendsViewController::initWithActivityId(id); });
    map->registerScreen(QStringLiteral("ParticipatorViewController"),
        QStringLiteral("initWithActivityId:"),
        [](qint64 id) { return ParticipatorViewController::initWithActivityId(id); });
}
