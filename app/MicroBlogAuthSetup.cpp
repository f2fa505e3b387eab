/*
 * Configures the shared micro-blog authorization service: the auth screen's cancel button and the
 * default origin, and the in-app browser unless the user-defaults setting says "system".
 */
#include "app/MicroBlogAuthSetup.h"

#include "core/app/AppContext.h"
#include "platform/services/MicroBlogAuth.h"
#include "platform/services/MicroBlogAuthScreen.h"
#include "platform/store/UserDefaults.h"
#include "shell/style/QXBarButtonItem.h"

namespace MicroBlogAuthSetup {

void install()
{
    // For each auth screen, the maker builds the shell's cancel bar button from the target and the
    // cancel action it is given.
    MicroBlogAuthScreen::setCancelItemMaker([](QObject* target, std::function<void()> cancel) {
        return new QXBarButtonItem(QXBarButtonKindCancel, target, std::move(cancel));
    });
    // The demo's platforms live on the API server, whichever the member switched to.
    MicroBlogAuth::shared().setDefaultOriginProvider(
        [] { return QUrl(AppContext::context().sdkServer()); });
    // Returning here keeps the service's own browser. The cancel maker and origin provider are set
    // in either case.
    if (UserDefaults::standard().stringValue(QString::fromLatin1(kBrowserKey))
        == QLatin1String("system"))
        return;
    MicroBlogAuth& auth = MicroBlogAuth::shared();
    auth.setBrowser(MicroBlogAuthScreen::inAppBrowser(auth));
}

} // namespace MicroBlogAuthSetup
