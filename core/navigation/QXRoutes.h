#pragma once

#include <QLatin1String>
#include <QString>

// The app's own URLs, built next to the route table (AppMap) so a link, a cell or a
// menu row never spells a route by hand: a typo is a build error, and a route that
// moves changes here once. Every URL built here matches a row of the table.
namespace QXRoutes {

/// The scheme of every app URL; handed to the platform at start-up (AppIdentity).
inline constexpr QLatin1String kScheme { "qx" };
inline constexpr QLatin1String kRoot { "qx://root" };
inline constexpr QLatin1String kWelcome { "qx://welcome" };
inline constexpr QLatin1String kMain { "qx://main" };
inline constexpr QLatin1String kFeeds { "qx://main/feeds" };
inline constexpr QLatin1String kActivity { "qx://main/activity" };
inline constexpr QLatin1String kSquare { "qx://main/square" };
inline constexpr QLatin1String kSetting { "qx://main/setting" };
inline constexpr QLatin1String kNearbySwitch { "qx://nearby/grid/switch" };
inline constexpr QLatin1String kMyFriends { "qx://user/me/friends/list" };
inline constexpr QLatin1String kMessageSwitch { "qx://message/switch" };

/// "qx://user/<id>": the profile of user `userId`.
[[nodiscard]] QString user(qint64 userId);
/// "qx://media/wallpost/<id>": wall post `postId` in full.
[[nodiscard]] QString wallPost(qint64 postId);
/// "qx://user/<id>/footprints/map": the places user `userId` has been.
[[nodiscard]] QString footprintsMap(qint64 userId);
/// "qx://media/photo/<id>": photo `photoId` in full.
[[nodiscard]] QString photo(qint64 photoId);
/// "qx://media/feeling/<id>": feeling `feelingId` in full.
[[nodiscard]] QString feeling(qint64 feelingId);
/// "qx://activity/<id>": event `activityId` in full.
[[nodiscard]] QString activity(qint64 activityId);
/// "qx://message/chat/<id>": the chat with user `userId`.
[[nodiscard]] QString chat(qint64 userId);

} // namespace QXRoutes
