#pragma once

#include <QString>

// The input checks of the account screens, applied before anything is sent. The
// patterns use ICU's regular-expression dialect ("\w" is any script's word class,
// "一-龥" the ideographs U+4E00 to U+9FA5); lengths count UTF-16 units.
namespace QXAccountChecks {

// An e-mail address as the server accepts it.
[[nodiscard]] bool isEmail(const QString& text);
// A mainland mobile number: eleven digits starting with "1".
[[nodiscard]] bool isMobile(const QString& text);
// Letters, digits and ideographs, with underscores or with dots but not both.
[[nodiscard]] bool isNicknameCharacters(const QString& text);
// Ideographs, or Latin letters, digits, ideographs and blanks; at most 20 units and at
// least one that is not a blank.
[[nodiscard]] bool isRealName(const QString& text);
// A password's length: 4 to 20 units, blanks included.
[[nodiscard]] bool isPasswordLength(const QString& text);

} // namespace QXAccountChecks
