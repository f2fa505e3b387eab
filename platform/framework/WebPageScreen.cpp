/*
 * Runs a screen that fetches an http(s) page and shows it in a QTextBrowser under an address
 * strip, with a status label and spinner centred below. viewDidLoad builds the views and calls
 * load(), which abandons any earlier request, queues a new one and remembers it in m_request.
 * onFinished and onFailed act only on that remembered request. setState keeps page, status and
 * spinner in step with the state and emits stateChanged.
 */
#include "platform/framework/WebPageScreen.h"

#include "platform/framework/InertTextDocument.h"
#include "platform/framework/WebPageText.h"
#include "platform/kit/ActivityIndicator.h"
#include "platform/kit/Fonts.h"
#include "platform/kit/Label.h"
#include "platform/net/NetError.h"
#include "platform/net/Request.h"
#include "platform/net/RequestQueue.h"
#include "platform/net/UrlQuery.h"

#include <QTextBrowser>

namespace {

const QString kLoadingText = QStringLiteral("正在加载...");
const QString kFailedText = QStringLiteral("无法打开网页");
const QString kUnsupportedText = QStringLiteral("无法显示此网页");

} // namespace

WebPageScreen::WebPageScreen(const QUrl& url, QWidget* parent)
    : Screen(parent)
    , m_url(url)
{
    setTitle(url.host());
}

WebPageScreen::~WebPageScreen() = default;

QString WebPageScreen::shownAddress(const QUrl& url)
{
    return UrlQuery::withSessionsMasked(url.toDisplayString());
}

bool WebPageScreen::canShow(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty()
        && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

QString WebPageScreen::pageText() const
{
    // Empty while Loading or Failed, even when the hidden browser still holds an earlier page.
    return m_page && m_state == State::Loaded ? m_page->toPlainText() : QString();
}

QString WebPageScreen::statusText() const
{
    return m_status && !m_status->isHidden() ? m_status->text() : QString();
}

// The setup calls must come before layoutViews and load, which use the views they create.
void WebPageScreen::viewDidLoad()
{
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    setupAddress();
    setupPage();
    setupStatus();
    layoutViews();
    load(m_url);
}

void WebPageScreen::setupAddress()
{
    m_address = new Label(shownAddress(m_url), this);
    m_address->setFont(Fonts::system(11));
    m_address->setTextColor(QColor(90, 90, 90));
    m_address->setBackgroundColor(QColor(236, 236, 236));
    m_address->setLineBreakMode(LineBreakMode::TruncateMiddle);
}

void WebPageScreen::setupPage()
{
    m_page = new QTextBrowser(this);
    m_page->setFrameShape(QFrame::NoFrame);
    m_page->setOpenLinks(false);
    m_page->setOpenExternalLinks(false);
    m_page->setFont(Fonts::system(14));
    // Nothing a page names is fetched or read from the disk.
    m_page->setDocument(new InertTextDocument(m_page));
    connect(m_page, &QTextBrowser::anchorClicked, this, &WebPageScreen::onAnchorClicked);
    m_page->hide();
}

void WebPageScreen::setupStatus()
{
    m_status = new Label(this);
    m_status->setFont(Fonts::system(14));
    m_status->setTextColor(QColor(120, 120, 120));
    m_status->setNumberOfLines(0);
    m_spinner = new ActivityIndicator(ActivityIndicator::IndicatorStyle::Gray, this);
    m_spinner->setHidesWhenStopped(true);
    m_spinner->stopAnimating();
}

void WebPageScreen::layoutViews()
{
    // resizeEvent can come before viewDidLoad; all views are created there, so the page pointer
    // stands for them.
    if (!m_page)
        return;
    const int w = width();
    m_address->setGeometry(0, 0, w, kAddressHeight);
    m_page->setGeometry(0, kAddressHeight, w, std::max(height() - kAddressHeight, 0));
    const QSize spinner = m_spinner->size();
    // This is the middle of the area below the strip: height 422 gives 22 + 200 = 222, with the
    // spinner just above it and the status starting there.
    const int middle = kAddressHeight + (height() - kAddressHeight) / 2;
    m_spinner->move((w - spinner.width()) / 2, middle - spinner.height() - 6);
    m_status->setGeometry(10, middle, std::max(w - 20, 0), 40);
}

void WebPageScreen::resizeEvent(QResizeEvent* event)
{
    Screen::resizeEvent(event);
    layoutViews();
}

bool WebPageScreen::load(const QUrl& url)
{
    // Abandoning here, together with the m_request check in the handlers, means a late reply to a
    // replaced request is ignored.
    if (m_request)
        m_request->abandon();
    m_url = url;
    setTitle(url.host());
    if (m_address)
        m_address->setText(shownAddress(url));
    // An unshowable URL still becomes m_url and the shown address, then fails without a request.
    if (!canShow(url)) {
        setState(State::Failed, kFailedText);
        return false;
    }
    if (!m_page)
        return true; // starts once the view is built

    auto* request = new Request(url, this);
    request->setTimeoutMs(kTimeoutMs);
    // Each handler gets its own request pointer to compare with m_request, which QPointer nulls
    // once the request is destroyed.
    connect(request, &Request::finished, this, [this, request] { onFinished(request); });
    connect(request, &Request::failed, this,
        [this, request](const NetError& error) { onFailed(request, error); });
    m_request = request;
    setState(State::Loading, kLoadingText);
    RequestQueue::shared().add(request);
    return true;
}

void WebPageScreen::reload()
{
    load(m_url);
}

void WebPageScreen::setState(State state, const QString& status)
{
    m_state = state;
    // Without views (a refused URL before viewDidLoad) only the state and the signal change.
    // Otherwise the page shows only when Loaded, and the status only when it is non-empty.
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

void WebPageScreen::onFinished(Request* request)
{
    if (request != m_request)
        return;
    const auto [type, charset]
        = WebPageText::splitContentType(request->responseHeader("Content-Type"));
    const QByteArray& data = request->responseData();
    // HTML and XHTML render as rich text with HTML charset sniffing; other text/ types, or a
    // missing type, show as plain text. Anything else, such as image/png, fails as unsupported.
    if (type == "text/html" || type == "application/xhtml+xml") {
        m_page->setHtml(WebPageText::decode(data, charset, true));
    } else if (type.isEmpty() || type.startsWith("text/")) {
        m_page->setPlainText(WebPageText::decode(data, charset, false));
    } else {
        setState(State::Failed, kUnsupportedText);
        return;
    }
    setState(State::Loaded);
}

void WebPageScreen::onFailed(Request* request, const NetError& error)
{
    if (request != m_request)
        return;
    m_page->clear();
    setState(State::Failed, kFailedText);
}

void WebPageScreen::onAnchorClicked(const QUrl& link)
{
    // A bare "#part" link scrolls within the page instead of fetching it again.
    if (link.isRelative() && link.path().isEmpty() && link.hasFragment()) {
        m_page->scrollToAnchor(link.fragment());
        return;
    }
    const QUrl target = m_url.resolved(link);
    if (canShow(target))
        load(target);
    else
        emit linkActivated(target);
}
