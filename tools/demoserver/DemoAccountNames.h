#pragma once

#include <QString>

// The shapes of the names a member signs in with. An account name shaped like an
// e-mail address is only ever an address, one shaped like a phone number only a
// proven phone number; a nickname may take neither shape, so no member can make
// his nickname stand for another member's address or number.
namespace DemoAccountNames {

/// Whether `text` has an address's shape ("name@host.domain"), every character of it
/// one that shows (DemoText::showsEveryCharacter).
[[nodiscard]] bool plausibleEmail(const QString& text);
[[nodiscard]] bool plausiblePhone(const QString& text);

/// A phone number in the one form it is stored and compared in: digits only, without
/// the country code 86 ("+86 139-3156-5820" is "13931565820").
[[nodiscard]] QString phoneKey(const QString& phone);

enum class Shape { Email, Phone, Nickname };
[[nodiscard]] Shape shapeOf(const QString& accountName);

/// Whether `nickname` (trimmed) may be a nickname: 1 to 20 characters, some of which
/// show (DemoText::showsSomething), no control or line-breaking character, neither
/// e-mail nor phone shaped.
[[nodiscard]] bool isAllowedNickname(const QString& nickname);

} // namespace DemoAccountNames
