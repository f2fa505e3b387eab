// The OAuth module itself: its own shared object, loaded by ModuleLoader.
#include "platform/modules/oauth/OAuthModuleApi.h"

#include <QOAuth1>
#include <QOAuth2AuthorizationCodeFlow>
#include <QOAuthHttpServerReplyHandler>

namespace {

// Takes the platform's redirect on 127.0.0.1 only, and turns a failed token
// request into an answer (the stock handler only warns about it).
class Listener final : public QOAuthHttpServerReplyHandler
{
public:
    // Binds to the loopback address only. Port 0 lets the system choose one, which callbackUrl
    // then reports.
    Listener(quint16 port, QObject* parent)
        : QOAuthHttpServerReplyHandler(QHostAddress::LocalHost, port, parent)
    { }

    std::function<void(int status, QNetworkReply::NetworkError error)> tokenRequestFailed;

    // A token reply that carries any network error is reported through the hook and never passed
    // to the base class, so its body is not parsed as tokens. Successful replies go on to the base
    // unchanged.
    void networkReplyFinished(QNetworkReply* reply) override
    {
        if (reply->error() != QNetworkReply::NoError) {
            // A copy: the answer may end the run, which clears the member.
            if (const auto failed = tokenRequestFailed)
                failed(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
                    reply->error());
            return;
        }
        QOAuthHttpServerReplyHandler::networkReplyFinished(reply);
    }
};

class Run final : public OAuthRun
{
public:
    // The listener and exactly one flow (OAuth 1 or OAuth 2, as `s.oauth1` says) are made as
    // children of this run. The flow sends its requests through `network`.
    Run(const Settings& s, Events events, QNetworkAccessManager* network, QObject* parent)
        : OAuthRun(parent)
        , m_events(std::move(events))
        , m_oauth1(s.oauth1)
    {
        m_listener = new Listener(s.callbackPort, this);
        m_listener->setCallbackPath(s.callbackPath);
        m_listener->setCallbackText(s.callbackPage);
        // The hook reads m_events when it fires, so once close() clears the events it reports
        // nothing, even before the hook itself is cleared.
        m_listener->tokenRequestFailed = [this](int status, QNetworkReply::NetworkError error) {
            if (const auto tokenRequestFailed = m_events.tokenRequestFailed)
                tokenRequestFailed(status, error);
        };

        if (s.oauth1) {
            auto* flow = new QOAuth1(network, this);
            flow->setClientCredentials(s.clientId, s.clientSecret);
            flow->setTemporaryCredentialsUrl(s.requestTokenUrl);
            flow->setTokenCredentialsUrl(s.tokenUrl);
            flow->setSignatureMethod(QOAuth1::SignatureMethod::Hmac_Sha1);
            m_flow = flow;
        } else {
            auto* flow = new QOAuth2AuthorizationCodeFlow(network, this);
            flow->setClientIdentifier(s.clientId);
            flow->setClientIdentifierSharedKey(s.clientSecret);
            flow->setAccessTokenUrl(s.tokenUrl);
            flow->setScope(s.scope);
            // OAuth 2 errors reach the caller as `refused`, carrying only the error string; the
            // description and URI are dropped.
            connect(flow, &QAbstractOAuth2::error, this,
                [this](const QString& error, const QString&, const QUrl&) {
                    if (const auto refused = m_events.refused)
                        refused(error);
                });
            m_flow = flow;
        }
        // Set through the common base, so it applies to whichever flow was built above.
        m_flow->setAuthorizationUrl(s.authorizeUrl);
        // Ours first: a refusal must be taken before the flow's own handler hears it.
        connect(m_listener, &QAbstractOAuthReplyHandler::callbackReceived, this,
            [this](const QVariantMap& values) { onCallback(values); });
        m_flow->setReplyHandler(m_listener);
        // `granted` fires once the flow holds its tokens; onGranted collects them for the caller.
        connect(m_flow, &QAbstractOAuth::granted, this, [this] { onGranted(); });
        connect(m_flow, &QAbstractOAuth::requestFailed, this, [this](QAbstractOAuth::Error) {
            if (const auto requestFailed = m_events.requestFailed)
                requestFailed();
        });
        connect(m_listener, &QAbstractOAuthReplyHandler::tokensReceived, this,
            [this](const QVariantMap& tokens) {
                if (const auto heard = m_events.tokens)
                    heard(tokens);
            });
        // The flow only asks for the page to be opened; nothing opens a browser unless openBrowser
        // is set.
        connect(m_flow, &QAbstractOAuth::authorizeWithBrowser, this, [this](const QUrl& url) {
            if (const auto openBrowser = m_events.openBrowser)
                openBrowser(url);
        });
    }

    // close() runs first so that no event fires during teardown. The flow is then deleted before
    // the listener it uses as its reply handler.
    ~Run() override
    {
        close();
        delete m_flow;
        delete m_listener;
    }

    // Null-checked, so it answers false if the listener is gone.
    bool isListening() const override { return m_listener && m_listener->isListening(); }
    QUrl callbackUrl() const override
    {
        // An empty URL whenever the listener is not listening, for example after close().
        return isListening() ? QUrl(m_listener->callback()) : QUrl();
    }
    void grant() override { m_flow->grant(); }
    // Clears the events, cuts this run's connections to the flow and the listener, drops the
    // listener's hook and stops it listening. The destructor calls this again after any earlier
    // call.
    void close() override
    {
        m_events = {};
        if (m_flow)
            m_flow->disconnect(this);
        if (m_listener) {
            m_listener->tokenRequestFailed = nullptr;
            m_listener->disconnect(this);
            m_listener->close();
        }
    }

private:
    // For OAuth 2 it does nothing. For OAuth 1, a redirect with a non-empty verifier and no
    // "error" key is left to the flow. Otherwise it is reported: {"error":"access_denied"} gives
    // callbackRefused("access_denied"), and {"oauth_token":"t"} alone gives callbackRefused with
    // an empty string.
    void onCallback(const QVariantMap& values)
    {
        // The OAuth 1 flow only warns about a refusal and would wait for the time-out.
        if (!m_oauth1)
            return;
        if (!values.contains(QStringLiteral("error"))
            && !values.value(QStringLiteral("oauth_verifier")).toString().isEmpty())
            return;
        // The flow's own handler (connected after ours, with no receiver to name) reads
        // freed memory on a callback without a verifier: nobody else may hear this one.
        disconnect(m_listener, &QAbstractOAuthReplyHandler::callbackReceived, nullptr, nullptr);
        if (const auto callbackRefused = m_events.callbackRefused)
            callbackRefused(values.value(QStringLiteral("error")).toString());
    }

    // Only the OAuth 1 flow has a token secret; for OAuth 2 `secret` stays empty. Nothing is read
    // when no listener is set.
    void onGranted()
    {
        const auto granted = m_events.granted;
        if (!granted)
            return;
        QString secret;
        if (auto* oauth1 = qobject_cast<QOAuth1*>(m_flow))
            secret = oauth1->tokenSecret();
        granted(m_flow->token(), secret, m_flow->extraTokens());
    }

    Events m_events;
    bool m_oauth1;
    QAbstractOAuth* m_flow = nullptr;
    Listener* m_listener = nullptr;
};

class Module final : public OAuthModuleApi
{
public:
    // The run belongs to `parent`, and the caller deletes it or leaves it to `parent`.
    OAuthRun* start(const OAuthRun::Settings& settings, OAuthRun::Events events,
        QNetworkAccessManager* network, QObject* parent) override
    {
        return new Run(settings, std::move(events), network, parent);
    }
};

} // namespace

// Singleton entry, named by DUV_OAUTH_MODULE_ENTRY.
extern "C" Q_DECL_EXPORT OAuthModuleApi* duvOAuthModule()
{
    static Module module;
    return &module;
}
