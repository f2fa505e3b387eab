/*
 * Tests WebPageScreen, a widget that loads a web page through a QTextBrowser and shows HTML or
 * plain text. A fake local server supplies the pages. The tests check the loaded and failed states
 * with their status messages, and that only http and https addresses are loaded. They also check
 * that the shown address masks a session parameter, that stylesheets and images in a page are
 * neither fetched nor read from disk, and that links are split: web links load in place, others
 * are passed out through linkActivated.
 */
#include "platform/framework/WebPageScreen.h"

#include "tools/fakeserver/FakeServer.h"

#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTextDocument>
#include <gtest/gtest.h>

namespace {

// Builds a fake reply with the given body, Content-Type and status, 200 by default.
FakeServerReply page(const QByteArray& body, const QByteArray& contentType, int status = 200)
{
    FakeServerReply reply;
    reply.status = status;
    reply.body = body;
    reply.headers.append({ "Content-Type", contentType });
    return reply;
}

class WebPageScreenTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_server.listen()); }

    // A loaded screen of `path` on the server; waits for the load to end.
    std::unique_ptr<WebPageScreen> open(const QString& path)
    {
        auto screen = std::make_unique<WebPageScreen>(QUrl(m_server.origin() + path));
        screen->resize(320, 416);
        screen->loadViewIfNeeded();
        waitForEnd(*screen);
        return screen;
    }

    static void waitForEnd(const WebPageScreen& screen)
    {
        // Uses QTest::qWaitFor's default timeout. An EXPECT rather than an ASSERT lets the caller
        // go on and report the state it finds.
        EXPECT_TRUE(QTest::qWaitFor([&] {
            return screen.state() == WebPageScreen::State::Loaded
                || screen.state() == WebPageScreen::State::Failed;
        }));
    }

    FakeServer m_server;
};

TEST_F(WebPageScreenTest, ShowsHtmlAndPlainTextPages)
{
    m_server.route("GET", "/page.html",
        page("<html><body><h1>\xe4\xbd\xa0\xe5\xa5\xbd</h1><p>second line</p></body></html>",
            "text/html; charset=utf-8"));
    m_server.route("GET", "/notes.txt", page("<b>not markup</b>", "text/plain"));

    auto html = open(QStringLiteral("/page.html"));
    EXPECT_EQ(html->state(), WebPageScreen::State::Loaded);
    EXPECT_TRUE(html->pageText().contains(QStringLiteral("你好")));
    EXPECT_TRUE(html->pageText().contains(QStringLiteral("second line")));
    EXPECT_TRUE(html->statusText().isEmpty());
    // The page has no <title>, and the title shown is the server's host.
    EXPECT_EQ(html->title(), QStringLiteral("127.0.0.1"));

    auto text = open(QStringLiteral("/notes.txt"));
    // A text/plain body is shown as written: its tags stay visible characters.
    EXPECT_EQ(text->pageText(), QStringLiteral("<b>not markup</b>"));
}

TEST_F(WebPageScreenTest, TheAddressStripNeverShowsASessionToken)
{
    m_server.route("GET", "/promo.html", page("<p>hi</p>", "text/html"));
    auto screen = open(QStringLiteral("/promo.html?session=secret-token&from=0"));
    EXPECT_EQ(screen->state(), WebPageScreen::State::Loaded);
    // The session value is replaced by *** while the other query parameters and their order stay
    // as they were. No child widget's text property may contain the token either.
    const QString shown = WebPageScreen::shownAddress(screen->url());
    EXPECT_FALSE(shown.contains(QStringLiteral("secret-token"))) << qPrintable(shown);
    EXPECT_TRUE(shown.endsWith(QStringLiteral("/promo.html?session=***&from=0")))
        << qPrintable(shown);
    for (const QWidget* child : screen->findChildren<QWidget*>())
        EXPECT_FALSE(child->property("text").toString().contains(QStringLiteral("secret-token")));
}

TEST_F(WebPageScreenTest, FailuresSayTheyFailed)
{
    m_server.route("GET", "/missing", page("gone", "text/plain", 404));
    m_server.route("GET", "/picture.png", page("\x89PNG", "image/png"));

    auto missing = open(QStringLiteral("/missing"));
    EXPECT_EQ(missing->state(), WebPageScreen::State::Failed);
    // An HTTP error leaves the page empty and shows the open-failure message. A body that is
    // served with an image type gets a different message.
    EXPECT_EQ(missing->statusText(), QStringLiteral("无法打开网页"));
    EXPECT_TRUE(missing->pageText().isEmpty());

    auto picture = open(QStringLiteral("/picture.png"));
    EXPECT_EQ(picture->state(), WebPageScreen::State::Failed);
    EXPECT_EQ(picture->statusText(), QStringLiteral("无法显示此网页"));
}

TEST_F(WebPageScreenTest, OnlyWebAddressesAreEverLoaded)
{
    struct Case
    {
        const char* url;
        bool shown;
    };
    for (const Case& c : { Case { "http://example.org/", true },
             Case { "https://example.org/a", true }, Case { "HTTP://example.org", true },
             Case { "file:///etc/hostname", false }, Case { "qx://main", false },
             Case { "ftp://example.org/x", false }, Case { "data:text/html,<b>x</b>", false },
             Case { "http://", false }, Case { "javascript:alert(1)", false } })
        EXPECT_EQ(WebPageScreen::canShow(QUrl(QString::fromLatin1(c.url))), c.shown) << c.url;

    WebPageScreen local(QUrl(QStringLiteral("file:///etc/hostname")));
    // A refused address fails inside loadViewIfNeeded() itself, with no wait, and gives the same
    // message as an HTTP error.
    local.loadViewIfNeeded();
    EXPECT_EQ(local.state(), WebPageScreen::State::Failed);
    EXPECT_EQ(local.statusText(), QStringLiteral("无法打开网页"));
}

TEST_F(WebPageScreenTest, PageResourcesAreNeverFetchedOrRead)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString localImage = dir.filePath(QStringLiteral("probe.png"));
    QImage probe(4, 4, QImage::Format_ARGB32);
    probe.fill(Qt::red);
    ASSERT_TRUE(probe.save(localImage));
    // The page refers to a stylesheet and an image on the server and to a real image file on local
    // disk. Fetching or reading any of them would show up below.
    const QByteArray html = "<html><head><link rel=stylesheet href='/style.css'></head><body>"
                            "<img src='/remote.png'><img src='"
        + QUrl::fromLocalFile(localImage).toEncoded() + "'>text</body></html>";
    m_server.route("GET", "/page", page(html, "text/html"));

    auto screen = open(QStringLiteral("/page"));
    ASSERT_EQ(screen->state(), WebPageScreen::State::Loaded);
    // Lets any posted resource request run before the server's count is read.
    QCoreApplication::processEvents();
    EXPECT_EQ(m_server.requestCount(), 1); // the page alone
    auto* browser = screen->findChild<QTextBrowser*>();
    ASSERT_NE(browser, nullptr);
    const QVariant image = browser->document()->resource(
        QTextDocument::ImageResource, QUrl::fromLocalFile(localImage));
    // Read from the disk it would be a picture; unread it stays empty bytes.
    EXPECT_EQ(image.metaType(), QMetaType::fromType<QByteArray>());
    EXPECT_TRUE(image.toByteArray().isEmpty());
}

TEST_F(WebPageScreenTest, WebLinksOpenInPlaceAndOthersAreHandedOut)
{
    m_server.route(
        "GET", "/one", page("<a href='/two'>next</a> <a href='qx://user/1'>app</a>", "text/html"));
    m_server.route("GET", "/two", page("second page", "text/plain"));
    auto screen = open(QStringLiteral("/one"));
    auto* browser = screen->findChild<QTextBrowser*>();
    ASSERT_NE(browser, nullptr);
    QSignalSpy handedOut(screen.get(), &WebPageScreen::linkActivated);

    // anchorClicked is emitted directly. A non-web link goes out through linkActivated and leaves
    // the current page in place.
    emit browser->anchorClicked(QUrl(QStringLiteral("qx://user/1")));
    EXPECT_EQ(handedOut.count(), 1);
    EXPECT_EQ(screen->url().path(), QStringLiteral("/one"));

    // The relative "/two" is resolved against the current page and loaded in the same screen, so
    // the test waits for that load to end.
    emit browser->anchorClicked(QUrl(QStringLiteral("/two")));
    waitForEnd(*screen);
    EXPECT_EQ(screen->url().path(), QStringLiteral("/two"));
    EXPECT_EQ(screen->pageText(), QStringLiteral("second page"));
}

} // namespace
