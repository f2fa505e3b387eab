#pragma once

#include <QNetworkReply>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariantMap>
#include <functional>

class QNetworkAccessManager;

// One authorization run of the OAuth module: an OAuth 1.0a or OAuth 2
// authorization-code flow with a listener on 127.0.0.1 that takes the platform's
// redirect. Deleting it ends the run. Header-only and free of the app's own classes.
class OAuthRun : public QObject
{
public:
    struct Settings
    {
        bool oauth1 = false;
        QUrl authorizeUrl;
        QUrl tokenUrl;
        QUrl requestTokenUrl; // OAuth 1 only
        QString clientId;
        QString clientSecret;
        QString scope; // OAuth 2 only
        quint16 callbackPort = 0; // 0: any
        QString callbackPath;
        QString callbackPage; // HTML the browser shows once back
    };
    // Everything the run hears, each on the main thread, none after close(); any of
    // them may end the run.
    struct Events
    {
        // The authorization page to open in the browser.
        std::function<void(const QUrl& url)> openBrowser;
        // Every token reply, before the flow itself reads it.
        std::function<void(const QVariantMap& tokens)> tokens;
        // The flow holds its tokens (`secret` empty for OAuth 2).
        std::function<void(const QString& token, const QString& secret, const QVariantMap& extra)>
            granted;
        // The OAuth 2 flow reported an error.
        std::function<void(const QString& error)> refused;
        // An OAuth 1 redirect without a verifier (the user refused); called from
        // inside the listener's own answer to the browser.
        std::function<void(const QString& error)> callbackRefused;
        // A token request ended with this HTTP status (0: none) and network error.
        std::function<void(int httpStatus, QNetworkReply::NetworkError error)> tokenRequestFailed;
        // The flow saw a request fail; tokenRequestFailed follows with its status.
        std::function<void()> requestFailed;
    };

    using QObject::QObject;

    [[nodiscard]] virtual bool isListening() const = 0;
    // Where the platform sends the user back to, while listening.
    [[nodiscard]] virtual QUrl callbackUrl() const = 0;
    // Opens the authorization page (through Events::openBrowser).
    virtual void grant() = 0;
    // Nothing more is heard; the listener stops.
    virtual void close() = 0;
};

// What the OAuth module (duv-oauth, Qt Network Authorization behind it) offers.
class OAuthModuleApi
{
public:
    virtual ~OAuthModuleApi() = default;

    // A run owned by `parent`, its requests sent through `network`.
    [[nodiscard]] virtual OAuthRun* start(const OAuthRun::Settings& settings,
        OAuthRun::Events events, QNetworkAccessManager* network, QObject* parent)
        = 0;
};

extern "C" using DuvOAuthModuleEntry = OAuthModuleApi* (*)();
#define DUV_OAUTH_MODULE_ENTRY "duvOAuthModule"
