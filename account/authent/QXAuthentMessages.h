#pragma once

#include <QString>

class QXError;

// What the authentication and real-information screens tell the member when a request
// failed, by the HTTP status of the failure (a network failure is "any other").
namespace QXAuthentMessages {

inline const QString kMailFailureTitle = QStringLiteral("认证失败");
inline const QString kSaveFailureTitle = QStringLiteral("保存失败");

/// Sending the confirmation mail failed.
[[nodiscard]] QString mailFailure(const QXError& error);
/// Asking for the text message with the code failed.
[[nodiscard]] QString codeRequestFailure(const QXError& error);
/// The code was refused or could not be checked.
[[nodiscard]] QString verificationFailure(const QXError& error);
/// Saving the real information failed.
[[nodiscard]] QString saveFailure(const QXError& error);

} // namespace QXAuthentMessages
