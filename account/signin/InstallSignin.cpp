/*
 * Installs the sign-in feature: the Signin and Signup style categories first, then the three
 * screens registered with the app map under their class names. The password reset screen also
 * takes the "initWithType:" selector with its number.
 */
#include "account/signin/InstallSignin.h"

#include "account/signin/ForgetPasswordViewController.h"
#include "account/signin/SigninStyles.h"
#include "account/signin/SigninViewController.h"
#include "account/signin/SignupStyles.h"
#include "account/signin/SignupViewController.h"
#include "core/navigation/AppMap.h"

void installSignin()
{
    SigninStyles::install();
    SignupStyles::install();
    AppMap* map = AppMap::map();
    map->registerScreen(QStringLiteral("SigninViewController"),
        [](qint64) { return std::make_unique<SigninViewController>(); });
    map->registerScreen(QStringLiteral("SignupViewController"),
        [](qint64) { return std::make_unique<SignupViewController>(); });
    // Type 1 resets by e-mail; any other number (negative ones too) by mobile number.
    map->registerScreen(QStringLiteral("ForgetPasswordViewController"),
        QStringLiteral("initWithType:"), [](qint64 type) {
            // Clamping keeps a negative number from wrapping to a huge unsigned value: -3 becomes
            // 0, which is not 1, so the mobile form.
            return std::make_unique<ForgetPasswordViewController>(type < 0 ? 0 : quint64(type));
        });
}
