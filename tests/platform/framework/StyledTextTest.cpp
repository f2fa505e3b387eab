/*
 * Tests StyledText parsing, layout, hit testing and drawing, and how StyledTextView handles
 * touches on links. The markup table sends each input through fromXhtml and checks the well-formed
 * flag, the plain text, the links found and that layout still gives a height of at least 0.
 * Malformed input is kept as literal text. Later tests cover image boxes before and after their
 * pixels arrive, text styles named by class, link rectangles and hit tests, and wrapping at
 * narrower widths. The view tests check that taps on links are reported and kept from the parent,
 * that cancelled touches and expired handlers report nothing, and that vertical drags go to a
 * TouchArbiter in the parent.
 */
#include "platform/framework/styledtext/StyledText.h"

#include "FrameworkTestSupport.h"
#include "platform/framework/TextStyle.h"
#include "platform/framework/styledtext/StyledTextView.h"
#include "platform/kit/TouchArbiter.h"

#include <QMouseEvent>
#include <QTest>

namespace {

using StyledTextTest = FrameworkTest;

struct MarkupCase
{
    const char* what;
    QString markup;
    // links must equal links() exactly, in the same order.
    QString shown; // plain text as read
    bool wellFormed;
    QStringList links;
};

TEST_F(StyledTextTest, ReadsKnownMarkupAndSurvivesBadMarkup)
{
    // 2000 nested spans. Only the well-formed flag, the links and the layout are checked for this
    // case, because the loop skips its plain text by name.
    const QString deep = QStringLiteral("<span>").repeated(2000) + QStringLiteral("x")
        + QStringLiteral("</span>").repeated(2000);
    // In the cases marked not well formed, the whole source, tags and entities included, comes
    // back as plain text. The javascript and file hrefs give link text but no link. A bare URL in
    // text is linked unless it already sits inside a link.
    const QList<MarkupCase> cases {
        { "plain", QStringLiteral("你好"), QStringLiteral("你好"), true, {} },
        { "empty", QString(), QString(), true, {} },
        { "unknown tag keeps its text", QStringLiteral("<b>粗</b><blink>体</blink>"),
            QStringLiteral("粗体"), true, {} },
        { "script goes whole", QStringLiteral("a<script>alert(1)</script>b"), QStringLiteral("ab"),
            true, {} },
        { "style goes whole", QStringLiteral("<style>span{color:red}</style>t"),
            QStringLiteral("t"), true, {} },
        { "entities", QStringLiteral("&lt;&amp;&gt;&quot;&#x4E2D;&#25991;&nbsp;&hellip;"),
            QStringLiteral("<&>\"中文 \u2026"), true, {} },
        { "unclosed element is plain text", QStringLiteral("<span>abc"),
            QStringLiteral("<span>abc"), false, {} },
        { "crossed elements are plain text", QStringLiteral("<span><div>x</span></div>"),
            QStringLiteral("<span><div>x</span></div>"), false, {} },
        { "bare ampersand is plain text", QStringLiteral("Tom & Jerry"),
            QStringLiteral("Tom & Jerry"), false, {} },
        { "unknown entity is plain text", QStringLiteral("a&bogus;b"), QStringLiteral("a&bogus;b"),
            false, {} },
        { "no external entities",
            QStringLiteral("<!DOCTYPE x [<!ENTITY e SYSTEM \"file:///etc/passwd\">]>&e;"),
            QStringLiteral("<!DOCTYPE x [<!ENTITY e SYSTEM \"file:///etc/passwd\">]>&e;"), false,
            {} },
        { "line breaks kept", QStringLiteral("a<br/>b\nc"), QStringLiteral("a\nb\nc"), true, {} },
        { "divs are lines", QStringLiteral("<div>a</div><div>b</div>c"), QStringLiteral("a\nb\nc"),
            true, {} },
        { "link", QStringLiteral("<span>看</span><a href=\"qx://user/7\">小明</a>"),
            QStringLiteral("看小明"), true, { QStringLiteral("qx://user/7") } },
        { "script url is no link", QStringLiteral("<a href=\"javascript:alert(1)\">x</a>"),
            QStringLiteral("x"), true, {} },
        { "file url is no link", QStringLiteral("<a href=\"file:///etc/passwd\">x</a>"),
            QStringLiteral("x"), true, {} },
        { "url in text becomes a link", QStringLiteral("看 http://example.com/a?b=1 吧"),
            QStringLiteral("看 http://example.com/a?b=1 吧"), true,
            { QStringLiteral("http://example.com/a?b=1") } },
        { "url inside a link is not linked twice",
            QStringLiteral("<a href=\"qx://x\">http://example.com</a>"),
            QStringLiteral("http://example.com"), true, { QStringLiteral("qx://x") } },
        { "comments and instructions show nothing", QStringLiteral("a<!-- hidden --><?pi x?>b"),
            QStringLiteral("ab"), true, {} },
        { "deep nesting", deep, QString(), false, {} },
    };
    for (const MarkupCase& c : cases) {
        SCOPED_TRACE(c.what);
        const StyledTextPtr text = StyledText::fromXhtml(c.markup);
        ASSERT_TRUE(text);
        EXPECT_EQ(text->isWellFormed(), c.wellFormed);
        // Matched by the case's name, so renaming that case would bring back the plain-text check
        // for the deep input.
        if (QByteArray(c.what) != "deep nesting") {
            EXPECT_EQ(text->plainText(), c.shown);
        }
        EXPECT_EQ(text->links(), c.links);
        // Every case, malformed ones included, has to survive layout.
        text->layout(320);
        EXPECT_GE(text->height(), 0);
    }
}

TEST_F(StyledTextTest, ImagesHaveTheirDeclaredSizeBeforeTheyLoad)
{
    // The second image has a negative width and a non-numeric height. It still appears in
    // imageSources, but only the first image's box is measured.
    const StyledTextPtr text = StyledText::fromXhtml(QStringLiteral(
        "<span>前</span><img src=\"http://img.example/p.jpg\" width=\"80\" height=\"90\"/>"
        "<img src=\"http://img.example/q.jpg\" width=\"-5\" height=\"abc\"/>"));
    EXPECT_TRUE(text->isWellFormed());
    EXPECT_EQ(text->imageSources(),
        (QStringList { QStringLiteral("http://img.example/p.jpg"),
            QStringLiteral("http://img.example/q.jpg") }));
    text->layout(320);
    const qreal before = text->height();
    // The 90-tall image sits inline, so the text is at least that tall.
    EXPECT_GE(before, 90);
    const QRectF box = text->imageRect(QStringLiteral("http://img.example/p.jpg"));
    EXPECT_EQ(box.size(), QSizeF(80, 90));

    // Placeholder grey until a picture arrives; the picture changes no geometry.
    const auto colourAt = [&](QPointF point) {
        return paintedImage(QSize(320, int(std::ceil(before))), [&](QPainter& p) {
            text->draw(p);
        }).pixelColor(point.toPoint());
    };
    // 216 grey is the placeholder drawn in an image box until setImage supplies the pixels.
    EXPECT_TRUE(near(colourAt(box.center()), QColor(216, 216, 216)));
    QPixmap red(10, 10);
    red.fill(Qt::red);
    // The 10 by 10 pixmap must fill the centre of the 80 by 90 box, while the height and the image
    // rectangle stay exactly as they were.
    text->setImage(QStringLiteral("http://img.example/p.jpg"), red);
    EXPECT_EQ(text->height(), before);
    EXPECT_EQ(text->imageRect(QStringLiteral("http://img.example/p.jpg")), box);
    EXPECT_TRUE(near(colourAt(box.center()), Qt::red));
}

TEST_F(StyledTextTest, BundleImageWithoutSizeTakesItsOwnSize)
{
    // Without width or height attributes, a bundle image takes the point size the shared
    // ImageLoader reports for it.
    const QSizeF own = ImageLoader::shared().pointSize(QStringLiteral("swatch.png"));
    ASSERT_FALSE(own.isEmpty());
    const StyledTextPtr text
        = StyledText::fromXhtml(QStringLiteral("<img src=\"bundle://swatch.png\"/>"));
    text->layout(320);
    EXPECT_EQ(text->imageRect(QStringLiteral("bundle://swatch.png")).size(), own);
}

TEST_F(StyledTextTest, ClassNamesStyleTheText)
{
    StyleSheet::globalStyleSheet().registerStyle(QStringLiteral("nick:"), [](int) {
        return Style().then(
            TextStyle({ .font = Fonts::boldSystem(40), .color = QColor(170, 73, 83) }));
    });
    const StyledTextPtr text = StyledText::fromXhtml(
        QStringLiteral("<span class=\"nick:\">国国</span><span class=\"none\">x</span>"));
    text->layout(320);
    EXPECT_GE(text->height(), 40);
    const QImage image
        = paintedImage(QSize(320, int(text->height()) + 1), [&](QPainter& p) { text->draw(p); });
    bool found = false;
    for (int y = 0; y < image.height() && !found; ++y) {
        // Searches only the 100 leftmost columns, where the nick span starts, for the style's
        // colour within a tolerance of 2.
        for (int x = 0; x < 100 && !found; ++x)
            found = near(image.pixelColor(x, y), QColor(170, 73, 83), 2);
    }
    EXPECT_TRUE(found);
}

TEST_F(StyledTextTest, LinksAreHitWhereTheirTextIs)
{
    const QString url = QStringLiteral("qx://user/42");
    const StyledTextPtr text = StyledText::fromXhtml(
        QStringLiteral("<span>这是前面的文字</span><a href=\"%1\">小明</a><span>后面</span>")
            .arg(url));
    text->layout(320);
    // At 320 the link fits on one line, so there is exactly one rectangle. Its left edge lies past
    // the preceding span.
    const QList<QRectF> rects = text->linkRects(url);
    ASSERT_EQ(rects.size(), 1);
    EXPECT_GT(rects.first().left(), 10);
    EXPECT_EQ(text->linkAt(rects.first().center()), url);
    // Points on the preceding span, 40 past the link's end, and 5 below the text must all miss.
    EXPECT_TRUE(text->linkAt(QPointF(1, rects.first().center().y())).isEmpty());
    EXPECT_TRUE(
        text->linkAt(QPointF(rects.first().right() + 40, rects.first().center().y())).isEmpty());
    EXPECT_TRUE(text->linkAt(QPointF(rects.first().center().x(), text->height() + 5)).isEmpty());

    // A link broken over two lines is hit on both.
    const StyledTextPtr wrapped = StyledText::fromXhtml(
        QStringLiteral("<span>前面前面前</span><a href=\"%1\">一二三四五六七八九十</a>").arg(url));
    // At 150 the ten linked characters cannot all fit after the leading span, so the link is split
    // over at least two lines.
    wrapped->layout(150);
    const QList<QRectF> parts = wrapped->linkRects(url);
    ASSERT_GE(parts.size(), 2);
    for (const QRectF& part : parts)
        EXPECT_EQ(wrapped->linkAt(part.center()), url);
}

TEST_F(StyledTextTest, NarrowerWidthWrapsTallerAndLayoutIsRepeatable)
{
    const StyledTextPtr text
        = StyledText::fromXhtml(QStringLiteral("中文没有空格也要换行").repeated(10));
    text->layout(320);
    const qreal wide = text->height();
    text->layout(100);
    // Narrowing to 100 must wrap into more lines. Returning to 320 must give exactly the same
    // height.
    EXPECT_GT(text->height(), wide);
    text->layout(320);
    EXPECT_EQ(text->height(), wide);
}

// A row that records the presses reaching it.
class RowWidget final : public QWidget
{
public:
    int presses = 0;

protected:
    // Counts every press that reaches the row and accepts it.
    void mousePressEvent(QMouseEvent* event) override
    {
        ++presses;
        event->accept();
    }
};

TEST_F(StyledTextTest, ViewReportsLinkTapsAndKeepsThemFromTheRow)
{
    const QString url = QStringLiteral("qx://user/9");
    RowWidget row;
    row.resize(320, 100);
    auto* view = new StyledTextView(&row);
    view->setGeometry(0, 0, 320, 100);
    view->setStyledText(
        StyledText::fromXhtml(QStringLiteral("<span>看看</span><a href=\"%1\">小红</a>").arg(url)));
    row.show();
    QStringList tapped;
    QObject context;
    view->setLinkHandler(&context, [&](const QString& link) { tapped.append(link); });
    const QPoint onLink = view->styledText()->linkRects(url).first().center().toPoint();
    const QPoint offLink(2, onLink.y());

    // A press on the link is consumed by the view, so the row gets none. A press off the link
    // reaches the row.
    QTest::mouseClick(view, Qt::LeftButton, {}, onLink);
    EXPECT_EQ(tapped, QStringList { url });
    EXPECT_EQ(row.presses, 0);

    QTest::mouseClick(view, Qt::LeftButton, {}, offLink);
    EXPECT_EQ(tapped.size(), 1);
    EXPECT_EQ(row.presses, 1);

    // Slid off the link before lifting: nothing.
    QTest::mousePress(view, Qt::LeftButton, {}, onLink);
    // pressedLink is set while the press is down, so the link can be drawn pressed.
    EXPECT_EQ(view->pressedLink(), url);
    QTest::mouseMove(view, offLink);
    QTest::mouseRelease(view, Qt::LeftButton, {}, offLink);
    EXPECT_EQ(tapped.size(), 1);

    // A cancelled touch reports nothing, also when the finger lifts on the link.
    QTest::mousePress(view, Qt::LeftButton, {}, onLink);
    // cancelTouch clears the touching state at once, and the later release on the link reports
    // nothing.
    view->cancelTouch();
    EXPECT_FALSE(view->isTouchingLink());
    QTest::mouseRelease(view, Qt::LeftButton, {}, onLink);
    EXPECT_EQ(tapped.size(), 1);

    // A handler whose context is gone is not called.
    QStringList late;
    {
        // shortLived is destroyed at the closing brace, before the click.
        QObject shortLived;
        view->setLinkHandler(&shortLived, [&](const QString& link) { late.append(link); });
    }
    QTest::mouseClick(view, Qt::LeftButton, {}, onLink);
    EXPECT_TRUE(late.isEmpty());
    // tapped reaching 2 means the handler registered earlier with context, which is still alive,
    // receives this tap.
    EXPECT_EQ(tapped.size(), 2);
}

// A list stand-in: takes touches that move up or down past the slop, as a list does,
// and records them in its own coordinates.
class ScrollingRow final : public QWidget
{
public:
    ScrollingRow()
    {
        // The arbiter is parented to the row and claims touches that move vertically past its
        // slop. The press handler records the touch's start and the other two its current
        // position.
        auto* arbiter = new TouchArbiter(this, TouchArbiter::Axis::Vertical);
        arbiter->setDragHandlers([this](const TouchArbiter::Touch& t) { record("press", t.start); },
            [this](const TouchArbiter::Touch& t) { record("move", t.position); },
            [this](const TouchArbiter::Touch& t) { record("release", t.position); });
    }

    QStringList touches;

private:
    void record(const char* what, const QPointF& at)
    {
        // Only the y coordinate is kept, as text such as "press 60".
        touches << QStringLiteral("%1 %2").arg(QLatin1String(what)).arg(at.y());
    }
};

TEST_F(StyledTextTest, ATouchOnALinkThatMovesUpOrDownScrollsWhatHoldsTheView)
{
    const QString url = QStringLiteral("qx://user/9");
    ScrollingRow row;
    row.resize(320, 140);
    auto* view = new StyledTextView(&row);
    view->setGeometry(0, 40, 320, 100);
    view->setStyledText(StyledText::fromXhtml(QStringLiteral("<a href=\"%1\">小红</a>").arg(url)));
    row.show();
    QStringList tapped;
    view->setLinkHandler(&row, [&](const QString& link) { tapped.append(link); });
    const QPoint onLink = view->styledText()->linkRects(url).first().center().toPoint();
    // The view sits 40 below the row's top, so row coordinates are view coordinates plus 40.
    const int y = onLink.y() + 40; // in the row

    // A wobble within a tap's reach, or a slide sideways, stays the link's.
    QTest::mousePress(view, Qt::LeftButton, {}, onLink);
    // A 5 pixel wobble stays within the slop and counts as a tap. The 200 pixel sideways slide is
    // not claimed by the vertical arbiter, but it ends off the link, so no second tap is reported.
    QTest::mouseMove(view, onLink + QPoint(0, 5));
    QTest::mouseRelease(view, Qt::LeftButton, {}, onLink + QPoint(0, 5));
    EXPECT_EQ(tapped, QStringList { url });
    QTest::mousePress(view, Qt::LeftButton, {}, onLink);
    QTest::mouseMove(view, onLink + QPoint(200, 0));
    QTest::mouseRelease(view, Qt::LeftButton, {}, onLink + QPoint(200, 0));
    EXPECT_EQ(tapped.size(), 1);
    EXPECT_TRUE(row.touches.isEmpty());

    // Further up or down it is a scroll: the row takes the touch from its start, the
    // link is cancelled and neither drawn pressed nor reported, even lifted on it.
    QTest::mousePress(view, Qt::LeftButton, {}, onLink);
    // 20 pixels down passes the slop. The row's records begin at the press's y, not at the point
    // where the arbiter claimed the touch.
    QTest::mouseMove(view, onLink + QPoint(0, 20));
    EXPECT_FALSE(view->isTouchingLink());
    QTest::mouseMove(view, onLink + QPoint(0, 40));
    QTest::mouseRelease(view, Qt::LeftButton, {}, onLink);
    EXPECT_EQ(tapped.size(), 1);
    EXPECT_EQ(row.touches,
        (QStringList { QStringLiteral("press %1").arg(y), QStringLiteral("move %1").arg(y + 20),
            QStringLiteral("move %1").arg(y + 40), QStringLiteral("release %1").arg(y) }));

    // The next touch on the link is a tap again.
    QTest::mouseClick(view, Qt::LeftButton, {}, onLink);
    EXPECT_EQ(tapped.size(), 2);
    EXPECT_EQ(row.touches.size(), 4);
}

TEST_F(StyledTextTest, ViewHeightForWidthLeavesTheDrawnLayout)
{
    StyledTextView view;
    view.resize(320, 50);
    view.setStyledText(StyledText::fromXhtml(QStringLiteral("很长的一句话").repeated(8)));
    const qreal drawn = view.styledText()->height();
    // Measuring at 100 gives a taller height, but the text the view draws keeps its 320 layout and
    // its height.
    EXPECT_GT(view.heightForWidth(100), int(drawn));
    EXPECT_EQ(view.styledText()->width(), 320);
    EXPECT_EQ(view.styledText()->height(), drawn);
}

} // namespace
