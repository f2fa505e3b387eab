#pragma once

#include <QLatin1String>

class QObject;
class SpeechRecognizer;

// The speech input every compose screen shares: the one recogniser and its dialog,
// pointed at the recognition service of the settings. The service URL and the app id
// are user defaults ("speechServiceUrl", "speechAppId"); without them the service is
// the speech path on the API's host and the app id the demo's.
class QXRecognizeControl final
{
public:
    static constexpr QLatin1String kServiceUrlKey { "speechServiceUrl" };
    static constexpr QLatin1String kAppIdKey { "speechAppId" };

    QXRecognizeControl() = delete;

    /// The shared recogniser, its settings read again from the defaults.
    [[nodiscard]] static SpeechRecognizer& shareRecognizeControl();
    /// `owner` stops receiving results (a compose screen going away).
    static void detach(QObject* owner);
};
