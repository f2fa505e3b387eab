#pragma once

#include "core/navigation/AppMap.h"

#include <QStringList>

// Screen classes of routes the people, content and messaging subsystems answer. Tests that install
// only the subsystems below them leave these out of the start-up check, and stand in
// for them.
inline const QStringList& upperScreenClasses()
{
    static const QStringList classes {
        QStringLiteral("ProfileViewController"),
        QStringLiteral("FriendsListViewController"),
        QStringLiteral("VisitersListViewController"),
        QStringLiteral("FootprintsViewController"),
        QStringLiteral("AddFriendsViewController"),
        QStringLiteral("MSNViewController"),
        QStringLiteral("MessageInvitationViewController"),
        QStringLiteral("AddressBookFriendsViewController"),
        QStringLiteral("QXThumbsViewController"),
        QStringLiteral("NearBySwitchViewController"),
        QStringLiteral("NearbyListViewController"),
        QStringLiteral("NearbyListSwitchViewController"),
        QStringLiteral("SquareEncounteViewController"),
        QStringLiteral("MenuShareController"),
        // content
        QStringLiteral("FeedSwitchController"),
        QStringLiteral("FeedListViewController"),
        QStringLiteral("QXSquareViewController"),
        QStringLiteral("MediaListViewController"),
        QStringLiteral("MediaGongGeViewController"),
        QStringLiteral("ParticipatorViewController"),
        QStringLiteral("MainActivityViewController"),
        QStringLiteral("ActivitiesListViewController"),
        QStringLiteral("SquareApplicationListViewController"),
        QStringLiteral("MediaDetailViewController"),
        QStringLiteral("WelcomeDetailViewController"),
        QStringLiteral("AlbumSwitchViewController"),
        QStringLiteral("AlbumCreatedViewController"),
        QStringLiteral("CommentAlbumListViewController"),
        QStringLiteral("FeelingsSwitchViewController"),
        QStringLiteral("FeelingsCreatedViewController"),
        QStringLiteral("CommentFeelingListViewController"),
        QStringLiteral("ActivityDetailViewController"),
        // messaging
        QStringLiteral("SelectFriendsViewController"),
        QStringLiteral("ChattingViewController"),
        QStringLiteral("ChattingHistoryViewController"),
        QStringLiteral("MessageViewController"),
        QStringLiteral("MessageSwitchViewController"),
        QStringLiteral("AtMeListViewController"),
    };
    return classes;
}

// "Class" or "Class initWithX:" entries of AppMap::unregisteredScreens(), those of people and content left out.
inline QStringList withoutUpperScreens(QStringList entries)
{
    entries.removeIf([](const QString& entry) {
        return upperScreenClasses().contains(entry.section(QLatin1Char(' '), 0, 0));
    });
    return entries;
}

// Registers a factory that makes nothing for every people or content screen still unregistered.
inline void registerUpperPlaceholders()
{
    AppMap* map = AppMap::map();
    for (const QString& entry : map->unregisteredScreens()) {
        const QString name = entry.section(QLatin1Char(' '), 0, 0);
        if (!upperScreenClasses().contains(name))
            continue;
        const QString initialiser = entry.section(QLatin1Char(' '), 1);
        map->registerScreen(name, initialiser, [](qint64) { return nullptr; });
    }
}
