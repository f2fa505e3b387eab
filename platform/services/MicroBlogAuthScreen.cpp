/*
 * Shows a platform's authorization page inside the app and keeps its browsing confined. The
 * constructor fixes the first page's address as the origin, and viewDidLoad builds the page view,
 * status label and spinner, then calls load. load checks each address with mayLoad before fetching
 * it. Every reply ends in onReplyFinished, which either follows a redirect by calling load again
 * or renders the body and moves the screen through setState. Link clicks take the same mayLoad and
 * load path, and the authorization's end signal closes the screen.
 */
#include "platform/services/MicroBlogAuthScreen.h"

#include "platform/framework/WebPageText.h"
#include "platform/kit/ActivityIndicator.h"
#include "platform/kit/Button.h"
#include "platform/kit/Fonts.h"
#include "platform/kit/Label.h"
#include "platform/kit/ModalPresenter.h"
#include "platform/kit/Window.h"
#include "platform/services/AuthorizationPageView.h"

#include <QNetworkReply>
#include <utility>

namespace {

// A function-local static, so the maker set through setCancelItemMaker is shared by every screen
// built afterwards; it stays empty until set.
MicroBlogAuthScreen::CancelItemMaker& cancelItemMaker()
{
    static MicroBlogAuthScreen::CancelItemMaker maker;
    return maker;
}

QWidget* plainCancelItem(QObject* target, std::function<void()> cancel)
{
    auto* button = new Button;
    button->setTitle(MicroBlogAuthScreen::kCancelTitle);
    button->setTitleColor(Qt::white);
    button->setTitleFont(Fonts::boldSystem(13));
    button->resize(56, 30);
    button->addAction(ControlEvent::TouchUpInside, target, std::move(cancel));
    return button;
}

bool sameOrigin(const QUrl& a, const QUrl& b)
{
    return a.scheme() == b.scheme() && a.host() == b.host()
        && a.port(a.scheme() == QLatin1String("https") ? 443 : 80)
        == b.port(b.scheme() == QLatin1String("https") ? 443 : 80);
}

} // namespace

void MicroBlogAuthScreen::setCancelItemMaker(CancelItemMaker maker)
{
    cancelItemMaker() = std::move(maker);
}

MicroBlogAuth::Browser MicroBlogAuthScreen::inAppBrowser(MicroBlogAuth& auth)
{
    // The returned function can outlive auth, so it watches it. It answers false once auth is gone
    // or no key window has a modal presenter, which MicroBlogAuth takes to mean nothing could open
    // the page.
    QPointer<MicroBlogAuth> watched(&auth);
    return [watched](const QUrl& url) {
        ModalPresenter* presenter = ModalPresenter::forWindow(Window::keyWindow());
        if (!watched || !presenter)
            return false;
        presenter->present(std::make_unique<MicroBlogAuthScreen>(*watched, url));
        return true;
    };
}

MicroBlogAuthScreen::MicroBlogAuthScreen(MicroBlogAuth& auth, const QUrl& page, QWidget* parent)
    : Screen(parent)
    , m_auth(&auth)
    , m_origin(page)
    , m_url(page)
{
    const QString name = MicroBlogAuth::displayName(auth.currentPlatform());
    setTitle(name.isEmpty() ? QStringLiteral("授权") : name);
    const CancelItemMaker& maker = cancelItemMaker();
    const auto action = [this] { cancel(); };
    setLeftBarItem(maker ? maker(this, action) : plainCancelItem(this, action));
    // The network layer does not follow redirects, so each target passes through onReplyFinished
    // and mayLoad like any other address.
    m_network.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    // Any end of the authorization, whether granted, failed or cancelled, dismisses this screen.
    connect(&auth, &MicroBlogAuth::authorizationEnded, this, &MicroBlogAuthScreen::close);
}

MicroBlogAuthScreen::~MicroBlogAuthScreen()
{
    dropReply();
}

void MicroBlogAuthScreen::dropReply()
{
    // Taken first: an abort reports its end at once.
    if (QNetworkReply* reply = std::exchange(m_reply, nullptr))
        reply->abort();
}

QString MicroBlogAuthScreen::pageText() const
{
    return m_page && m_state == State::Loaded ? m_page->toPlainText() : QString();
}

QString MicroBlogAuthScreen::statusText() const
{
    return m_status && !m_status->isHidden() ? m_status->text() : QString();
}

void MicroBlogAuthScreen::viewDidLoad()
{
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    m_page = new AuthorizationPageView(this);
    connect(m_page, &QTextBrowser::anchorClicked, this, &MicroBlogAuthScreen::onLinkClicked);
    m_status = new Label(this);
    m_status->setFont(Fonts::system(14));
    m_status->setTextColor(QColor(120, 120, 120));
    m_status->setAlignment(Qt::AlignHCenter);
    m_status->setNumberOfLines(0);
    m_spinner = new ActivityIndicator(ActivityIndicator::IndicatorStyle::Gray, this);
    m_spinner->setHidesWhenStopped(true);
    layoutViews();
    load(m_url);
}

void MicroBlogAuthScreen::resizeEvent(QResizeEvent* event)
{
    Screen::resizeEvent(event);
    layoutViews();
}

void MicroBlogAuthScreen::layoutViews()
{
    // resizeEvent can arrive before viewDidLoad has built the views, so layout waits until they
    // exist.
    if (!m_page)
        return;
    m_page->setGeometry(rect().adjusted(8, 8, -8, 0));
    const int middle = height() / 2;
    m_spinner->move((width() - m_spinner->width()) / 2, middle - m_spinner->height() - 6);
    m_status->setGeometry(10, middle, std::max(width() - 20, 0), 40);
}

bool MicroBlogAuthScreen::mayLoad(const QUrl& url) const
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    // Callback addresses are allowed before the scheme check so the platform's answer can reach
    // MicroBlogAuth's listener. Every other address must be http or https on the first page's
    // origin.
    if (m_auth && m_auth->isCallbackUrl(url))
        return true;
    const QString scheme = url.scheme();
    return (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        && sameOrigin(url, m_origin);
}

void MicroBlogAuthScreen::load(const QUrl& url, int redirects)
{
    // Any earlier request is aborted first, so only the newest reply can change the state. A
    // refused address leaves the screen in Failed without sending a request.
    dropReply();
    if (!mayLoad(url)) {
        setState(State::Failed, kFailedText);
        return;
    }
    m_url = url;
    QNetworkRequest request(url);
    request.setTransferTimeout(kTimeoutMs);
    QNetworkReply* reply = m_network.get(request);
    m_reply = reply;
    // Pages larger than kMaxPageBytes (256 KiB) are aborted while downloading; the abort still
    // ends in finished and so in onReplyFinished.
    connect(reply, &QNetworkReply::downloadProgress, this, [reply](qint64 received, qint64) {
        if (received > kMaxPageBytes)
            reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this,
        [this, reply, redirects] { onReplyFinished(reply, redirects); });
    setState(State::Loading, kLoadingText);
}

void MicroBlogAuthScreen::onReplyFinished(QNetworkReply* reply, int redirects)
{
    // Every reply is deleted later, stale ones included. A reply that is no longer m_reply was
    // dropped by dropReply or replaced, and it is ignored.
    reply->deleteLater();
    if (reply != m_reply)
        return;
    m_reply = nullptr;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QUrl target = reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl();
    // A 3xx with a target loads that target, resolved against the reply's own address, with the
    // count raised by one. Starting from 0, five hops are followed; a reply reached with redirects
    // at 5 that redirects again fails the screen.
    if (status >= 300 && status < 400 && target.isValid()) {
        if (redirects >= kMaxRedirects) {
            setState(State::Failed, kFailedText);
            return;
        }
        load(reply->url().resolved(target), redirects + 1);
        return;
    }
    // A platform's error page is still a page worth showing.
    const QByteArray data = reply->readAll();
    // Only an error that comes with no HTTP status counts as a transport failure, so a 4xx or 5xx
    // with a body is rendered. An empty body fails either way.
    const bool transportFailed = reply->error() != QNetworkReply::NoError && status == 0;
    if (transportFailed || data.isEmpty()) {
        setState(State::Failed, kFailedText);
        return;
    }
    const auto [type, charset] = WebPageText::splitContentType(reply->rawHeader("Content-Type"));
    // HTML is decoded as rich text and any other type as plain text, both using the charset from
    // the Content-Type header.
    if (type == "text/html")
        m_page->setHtml(WebPageText::decode(data, charset, true));
    else
        m_page->setPlainText(WebPageText::decode(data, charset, false));
    setState(State::Loaded);
}

void MicroBlogAuthScreen::onLinkClicked(const QUrl& link)
{
    // Relative links resolve against the current page, not against the origin.
    const QUrl target = m_url.resolved(link);
    // Anything outside the platform and the app's callback stays unopened.
    if (mayLoad(target))
        load(target);
}

void MicroBlogAuthScreen::setState(State state, const QString& status)
{
    m_state = state;
    // Before viewDidLoad, only the state changes and the signal is emitted.
    if (m_page) {
        m_page->setVisible(state == State::Loaded);
        m_status->setText(status);
        m_status->setVisible(!status.isEmpty());
        if (state == State::Loading)
            m_spinner->startAnimating();
        else
            m_spinner->stopAnimating();
    }
    emit stateChanged(state);
}

void MicroBlogAuthScreen::cancel()
{
    if (m_auth && m_auth->isAuthorizing())
        m_auth->cancel(); // its end closes the screen
    else
        close();
}

void MicroBlogAuthScreen::close()
{
    // Both cancel and the authorizationEnded signal lead here, so the flag limits the reply drop
    // and the modal dismissal to a single run.
    if (m_closing)
        return;
    m_closing = true;
    dropReply();
    ModalPresenter::dismissModal(this);
}
