#pragma once

#include "platform/kit/Screen.h"
#include "platform/services/MicroBlogAuth.h"

#include <QNetworkAccessManager>
#include <QPointer>
#include <QUrl>
#include <functional>

class ActivityIndicator;
class AuthorizationPageView;
class Label;
class QNetworkReply;

// A micro-blog platform's authorization page inside the app: presented modally in a
// navigation stack of its own, titled with the platform's name, "取消" on the left.
// The page is shown as rich text (no scripts; nothing it names is fetched). Links and
// redirects are followed only to the platform's own pages (the first page's origin)
// and to MicroBlogAuth's callback address, which takes the platform's answer; every
// other address is refused. The screen closes itself once the authorization ends,
// whichever way; "取消" ends it as Cancelled.
//
// Main thread only. The screen never outlives the modal that holds it.
class MicroBlogAuthScreen final : public Screen
{
    Q_OBJECT

public:
    enum class State { Loading, Loaded, Failed };

    static constexpr int kTimeoutMs = 20000;
    static constexpr qint64 kMaxPageBytes = 256 * 1024;
    static constexpr int kMaxRedirects = 5;
    static inline const QString kCancelTitle = QStringLiteral("取消");
    static inline const QString kLoadingText = QStringLiteral("正在加载...");
    static inline const QString kFailedText = QStringLiteral("无法打开授权页面");

    // Makes the left bar item that cancels; the app gives it its own bar-button look.
    // Default: a plain "取消" button.
    using CancelItemMaker = std::function<QWidget*(QObject* target, std::function<void()> cancel)>;
    static void setCancelItemMaker(CancelItemMaker maker);

    /// A MicroBlogAuth browser that presents this screen over the key window.
    [[nodiscard]] static MicroBlogAuth::Browser inAppBrowser(MicroBlogAuth& auth);

    MicroBlogAuthScreen(MicroBlogAuth& auth, const QUrl& page, QWidget* parent = nullptr);
    ~MicroBlogAuthScreen() override;

    [[nodiscard]] QUrl url() const { return m_url; }
    [[nodiscard]] State state() const { return m_state; }
    /// The page as plain text (empty until loaded).
    [[nodiscard]] QString pageText() const;
    [[nodiscard]] QString statusText() const;
    [[nodiscard]] AuthorizationPageView* pageView() const { return m_page; }

    /// Ends the authorization as Cancelled (the screen then closes).
    void cancel();

signals:
    void stateChanged(MicroBlogAuthScreen::State state);

protected:
    void viewDidLoad() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    [[nodiscard]] bool mayLoad(const QUrl& url) const;
    void load(const QUrl& url, int redirects = 0);
    void onReplyFinished(QNetworkReply* reply, int redirects);
    void onLinkClicked(const QUrl& link);
    void setState(State state, const QString& status = {});
    void layoutViews();
    void close();
    void dropReply();

    QPointer<MicroBlogAuth> m_auth;
    QUrl m_origin;
    QUrl m_url;
    State m_state = State::Loading;
    QNetworkAccessManager m_network;
    QPointer<QNetworkReply> m_reply;
    AuthorizationPageView* m_page = nullptr;
    Label* m_status = nullptr;
    ActivityIndicator* m_spinner = nullptr;
    bool m_closing = false;
};
