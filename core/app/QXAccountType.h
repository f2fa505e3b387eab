#pragma once

#include <QString>

// How the person using the app is signed in. Stored in the user defaults as its number;
// a sign-in may be asked for with a number outside the list, which then fails.
enum QXAccountType : int {
    QXAccountTypeAnonymous = 0,
    QXAccountTypeOwn = 1,
    QXAccountTypeSina = 2,
    QXAccountTypeTencent = 3,
};

// The analytics event of a sign-in with an account of this type: "signin_ours",
// "signin_sina" or "signin_tenr"; empty for a guest or an unknown type.
[[nodiscard]] QString signinAnalyticsEvent(QXAccountType type);
