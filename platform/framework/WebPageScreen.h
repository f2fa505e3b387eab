#pragma once

#include "platform/kit/Screen.h"

#include <QPointer>
#include <QUrl>

class ActivityIndicator;
class Label;
class QTextBrowser;
class Request;
struct NetError;

// The screen for web addresses the app has no route of its own for: the address on
// a strip at the top and the page below it, loaded over http(s) through the shared
// request queue and shown as plain rich text (no scripts, no images, styles or any
// other resource fetched, nothing read from the disk). Other schemes are never
// loaded. A link to another http(s) page opens in the same screen; any other link is
// only reported (linkActivated) for the owner to decide.
class WebPageScreen final : public Screen
{
    Q_OBJECT

public:
    enum class State { Idle, Loading, Loaded, Failed };

    static constexpr int kAddressHeight = 22;
    static constexpr int kTimeoutMs = 20000;

    explicit WebPageScreen(const QUrl& url, QWidget* parent = nullptr);
    ~WebPageScreen() override;

    /// Only http and https pages are shown.
    [[nodiscard]] static bool canShow(const QUrl& url);
    /// The address as the strip shows it: readable, with session tokens masked (a
    /// promoted page of the service gets the member's session in its query).
    [[nodiscard]] static QString shownAddress(const QUrl& url);

    [[nodiscard]] QUrl url() const { return m_url; }
    [[nodiscard]] State state() const { return m_state; }
    /// The page as plain text (empty until loaded).
    [[nodiscard]] QString pageText() const;
    /// What the strip under the address says: loading, failure, or nothing.
    [[nodiscard]] QString statusText() const;

    /// Loads `url` in this screen (http and https only; false otherwise).
    bool load(const QUrl& url);
    void reload();

signals:
    void stateChanged(WebPageScreen::State state);
    /// A link that this screen does not follow itself.
    void linkActivated(const QUrl& url);

protected:
    void viewDidLoad() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void setupAddress();
    void setupPage();
    void setupStatus();
    void layoutViews();
    void setState(State state, const QString& status = {});
    void onFinished(Request* request);
    void onFailed(Request* request, const NetError& error);
    void onAnchorClicked(const QUrl& link);

    QUrl m_url;
    State m_state = State::Idle;
    QPointer<Request> m_request;
    Label* m_address = nullptr;
    QTextBrowser* m_page = nullptr;
    Label* m_status = nullptr;
    ActivityIndicator* m_spinner = nullptr;
};
