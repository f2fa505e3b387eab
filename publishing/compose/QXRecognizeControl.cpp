/*
 * Refreshes the shared speech recogniser's service URL and app id from user defaults on every
 * fetch, and lets a screen unhook itself from its results.
 */
#include "publishing/compose/QXRecognizeControl.h"

#include "core/server/QXBaseRequestHandler.h"
#include "platform/services/SpeechRecognizer.h"
#include "platform/store/UserDefaults.h"

SpeechRecognizer& QXRecognizeControl::shareRecognizeControl()
{
    SpeechRecognizer& recognizer = SpeechRecognizer::shared();
    const UserDefaults& defaults = UserDefaults::standard();
    SpeechRecognizer::Settings settings = recognizer.settings();
    // Only a valid, absolute URL from the defaults is used; a missing or relative one falls back
    // to the speech path on the API's host.
    const QUrl configured(defaults.stringValue(kServiceUrlKey));
    settings.serviceUrl = configured.isValid() && !configured.isRelative()
        ? configured
        : SpeechRecognizer::serviceUrlOnHostOf(QUrl(QXBaseRequestHandler::baseUrl()));
    const QString appId = defaults.stringValue(kAppIdKey);
    settings.appId = appId.isEmpty() ? SpeechRecognizer::kDefaultAppId : appId;
    recognizer.setSettings(settings);
    return recognizer;
}

void QXRecognizeControl::detach(QObject* owner)
{
    SpeechRecognizer::shared().detach(owner);
}
