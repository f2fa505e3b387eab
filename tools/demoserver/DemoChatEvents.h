#pragma once

#include <QStringList>
#include <QtGlobal>

struct DemoConfig;

// Server events of the demo's chat (a friend request, an accepted request, ...): sent
// as the chat domain itself through the chat server's admin shell, so the app takes
// them as the server's own. A member who is offline gets them at the next sign-in.
// Nothing is sent without --chat-admin. The command is built from numbers and the
// checked domain only and run without a shell; it runs in the background, and a
// failure is only logged. Members' chat accounts go through the same shell, every
// value a quoted Lua string (accountShellLine, run by DemoChatAccounts).
namespace DemoChatEvents {

inline constexpr int kFriendRequest = 1;
inline constexpr int kFriendAccepted = 2;
inline constexpr int kAtMe = 6;

/// The Lua line of the admin shell that delivers the event; empty for a domain that
/// is not a plain host name or ids that are not members.
[[nodiscard]] QString shellLine(const QString& domain, qint64 to, int type, qint64 userId);

/// Tells `to` that `userId` caused event `type`.
void send(const DemoConfig& config, qint64 to, int type, qint64 userId);

/// The canned chat lines a member can have sent for the journeys (see sendChat).
[[nodiscard]] QStringList chatLines();
/// The Lua line that delivers chat line `line` from `from` to `to`; empty when a value
/// is out of range.
[[nodiscard]] QString chatShellLine(const QString& domain, qint64 from, qint64 to, int line);
/// Delivers chat line `line` from `from` to `to` as a chat message with a receipt request.
void sendChat(const DemoConfig& config, qint64 from, qint64 to, int line);

/// The chat password the app signs in with: the lower-case hexadecimal MD5 of the
/// account password.
[[nodiscard]] QString chatPassword(const QString& accountPassword);
/// `text` as a double-quoted Lua string that reads back as exactly `text`: quotes,
/// backslashes and control characters escaped, so no value can end the string.
[[nodiscard]] QString luaString(const QString& text);
/// The Lua line that makes `userId` a chat account with `chatPassword`, or gives an
/// existing one that password; empty for a bad domain or id.
[[nodiscard]] QString accountShellLine(
    const QString& domain, qint64 userId, const QString& chatPassword);

} // namespace DemoChatEvents
