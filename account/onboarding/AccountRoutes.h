#pragma once

#include <QLatin1String>

// The guest's routes the welcome wall and the sign-in prompt open.
namespace AccountRoutes {

inline constexpr QLatin1String kSignin { "qx://account/signin" };
inline constexpr QLatin1String kSignup { "qx://account/signup" };

} // namespace AccountRoutes
