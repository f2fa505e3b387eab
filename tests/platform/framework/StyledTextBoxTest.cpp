/*
 * Lays out XHTML-like markup with StyledText and checks how styles registered under class names
 * change its geometry and drawing. SetUp adds to the global sheet: box() registers a style holding
 * only a BoxStyle (margin, padding, minimum size or float position), and the other entries combine
 * a box with a fill, a rounded shape or a text colour. laidOut parses and lays out at a width and
 * reports malformed markup. drawn paints the result on white at its laid-out size, and countNear
 * counts pixels close to a colour. The tests then compare heights, link and image rectangles, and
 * areas of colour against numbers worked out from these styles.
 */
#include "FrameworkTestSupport.h"
#include "platform/framework/BoxStyle.h"
#include "platform/framework/ShapeStyle.h"
#include "platform/framework/SolidFillStyle.h"
#include "platform/framework/TextStyle.h"
#include "platform/framework/styledtext/StyledText.h"

#include <cmath>

namespace {

// Default layout width. The float and fill checks measure against its right edge, for example a
// right float starts at 320 - 80 = 240.
constexpr qreal kWidth = 320;
const QColor kFill(20, 160, 60);
// nick: draws with kNormal for every state except 1, where it uses kPressed; the pressed-link test
// counts pixels of each colour.
const QColor kNormal(170, 73, 83);
const QColor kPressed(10, 90, 230);

class StyledTextBoxTest : public FrameworkTest
{
protected:
    void SetUp() override
    {
        FrameworkTest::SetUp();
        StyleSheet& sheet = StyleSheet::globalStyleSheet();
        box(QStringLiteral("top10"), { .margin = QMarginsF(0, 10, 0, 0) });
        box(QStringLiteral("padBottom6"), { .padding = QMarginsF(0, 0, 0, 6) });
        box(QStringLiteral("bottom8"), { .margin = QMarginsF(0, 0, 0, 8) });
        box(QStringLiteral("top5"), { .margin = QMarginsF(0, 5, 0, 0) });
        // A margin of 60 plus padding of 40 puts the text 100 in from the left edge, which the
        // indented-link check expects.
        box(QStringLiteral("left100"),
            { .margin = QMarginsF(60, 0, 0, 0), .padding = QMarginsF(40, 0, 0, 0) });
        // A top margin of 5 plus a minimum height of 90 means the next block starts at 95 unless
        // the content is taller.
        box(QStringLiteral("tall"), { .margin = QMarginsF(0, 5, 0, 0), .minSize = QSizeF(0, 90) });
        box(QStringLiteral("thumbLeft"),
            { .margin = QMarginsF(0, 0, 10, 0), .position = BoxStyle::Position::FloatLeft });
        box(QStringLiteral("thumbRight"),
            { .margin = QMarginsF(10, 0, 0, 0), .position = BoxStyle::Position::FloatRight });
        sheet.registerStyle(QStringLiteral("filled"), [](int) {
            return Style()
                .then(BoxStyle({ .padding = QMarginsF(10, 10, 10, 10) }))
                .then(SolidFillStyle(kFill));
        });
        // Only this style varies with state, and only at state 1. plainNick below has the same
        // font and normal colour but ignores state.
        sheet.registerStyle(QStringLiteral("nick:"), [](int state) {
            return Style().then(TextStyle(
                { .font = Fonts::boldSystem(30), .color = state == 1 ? kPressed : kNormal }));
        });
        sheet.registerStyle(QStringLiteral("roundIcon:"),
            [](int) { return Style().then(ShapeStyle::roundedRect(8)); });
        sheet.registerStyle(QStringLiteral("plainNick"), [](int) {
            return Style().then(TextStyle({ .font = Fonts::boldSystem(30), .color = kNormal }));
        });
    }

    // params is captured by value, so each registered callback keeps its own copy after box
    // returns.
    static void box(const QString& name, const BoxStyle::Params& params)
    {
        StyleSheet::globalStyleSheet().registerStyle(
            name, [params](int) { return Style().then(BoxStyle(params)); });
    }

    // EXPECT_TRUE rather than ASSERT, so a malformed string is reported together with its markup
    // while the layout and later checks still run.
    static StyledTextPtr laidOut(const QString& markup, qreal width = kWidth)
    {
        const StyledTextPtr text = StyledText::fromXhtml(markup);
        EXPECT_TRUE(text->isWellFormed()) << markup.toStdString();
        text->layout(width);
        return text;
    }

    // The height is rounded up and one row is added so the last partial line is painted; the width
    // is truncated. Drawing with pressedLink makes the link with that URL use its pressed state.
    static QImage drawn(const StyledText& text, const QString& pressedLink = {})
    {
        return paintedImage(
            QSize(int(text.width()), int(std::ceil(text.height())) + 1),
            [&](QPainter& p) { text.draw(p, {}, pressedLink); }, 1, Qt::white);
    }

    // Scans every pixel of the image and counts those that near accepts within the tolerance.
    static int countNear(const QImage& image, const QColor& colour, int tolerance = 12)
    {
        int count = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x)
                count += near(image.pixelColor(x, y), colour, tolerance) ? 1 : 0;
        }
        return count;
    }
};

struct SpacingCase
{
    const char* what;
    QString markup;
    qreal added; // height over the same text without the boxes
};

TEST_F(StyledTextBoxTest, BoxStylesOfDivClassesAddTheirRoom)
{
    const QString line = QStringLiteral("一行字");
    // one and two are the heights of one and two plain lines. Each case therefore checks only the
    // room its classes add: 10, 6, 10 + 6 = 16, and 0 for an unknown class.
    const qreal one = laidOut(QStringLiteral("<div>%1</div>").arg(line))->height();
    const qreal two = laidOut(QStringLiteral("<div>%1</div><div>%1</div>").arg(line))->height();
    const QList<SpacingCase> cases {
        { "top margin of the first block", QStringLiteral("<div class=\"top10\">%1</div>"), 10 },
        { "bottom padding of the last block", QStringLiteral("<div class=\"padBottom6\">%1</div>"),
            6 },
        { "nested boxes add up",
            QStringLiteral("<div class=\"top10\"><div class=\"padBottom6\">%1</div></div>"), 16 },
        { "unknown class adds nothing", QStringLiteral("<div class=\"nothing\">%1</div>"), 0 },
    };
    for (const SpacingCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The 0.5 tolerance allows for fractional line heights.
        EXPECT_NEAR(laidOut(c.markup.arg(line))->height(), one + c.added, 0.5);
    }
    // Between two blocks the bottom of one and the top of the next both count.
    EXPECT_NEAR(
        laidOut(
            QStringLiteral("<div class=\"bottom8\">%1</div><div class=\"top5\">%1</div>").arg(line))
            ->height(),
        two + 13, 0.5);

    // Left margin and padding move the text in, so it wraps sooner.
    const QString url = QStringLiteral("qx://user/1");
    const StyledTextPtr indented
        = laidOut(QStringLiteral("<div class=\"left100\"><a href=\"%1\">名</a>%2</div>")
                      .arg(url, QStringLiteral("很长的一句话").repeated(6)));
    // The link is the first text inside the div, so its left edge is the 60 margin plus the 40
    // padding.
    EXPECT_NEAR(indented->linkRects(url).first().left(), 100, 0.5);
    const qreal plain
        = laidOut(QStringLiteral("<div>名%1</div>").arg(QStringLiteral("很长的一句话").repeated(6)))
              ->height();
    // Both texts have the same characters. Only the 100 lost to the indent can make the first wrap
    // into more lines and so be taller.
    EXPECT_GT(indented->height(), plain);
}

TEST_F(StyledTextBoxTest, ABoxWithAMinimumHeightKeepsWhatFollowsBelowIt)
{
    const QString url = QStringLiteral("qx://next");
    const QString next = QStringLiteral("<div><a href=\"%1\">下一行</a></div>").arg(url);
    // The height of one line of the following text, used to check where the whole text ends.
    const qreal line = laidOut(QStringLiteral("下一行"))->height();
    struct MinimumCase
    {
        const char* what;
        QString box;
        qreal nextTop;
    };
    // Short text: 5 + 90 = 95. A 60-tall float plus 5 still fits inside the 90 minimum, so also
    // 95. Forty repeats of the long sentence overrun the minimum, so that case only checks that
    // the next line starts below 100.
    const QList<MinimumCase> cases {
        { "short text", QStringLiteral("<div class=\"tall\">短</div>"), 95 },
        { "text and a shorter float",
            QStringLiteral("<div class=\"tall\"><img src=\"x\" width=\"80\" height=\"60\" "
                           "align=\"left\"/>短</div>"),
            95 },
        { "text taller than the minimum",
            QStringLiteral("<div class=\"tall\">%1</div>")
                .arg(QStringLiteral("很长的一句话").repeated(40)),
            -1 },
    };
    for (const MinimumCase& c : cases) {
        SCOPED_TRACE(c.what);
        const StyledTextPtr text = laidOut(c.box + next);
        const QRectF below = text->linkRects(url).first();
        if (c.nextTop > 0) {
            EXPECT_NEAR(below.top(), c.nextTop, 0.5);
        } else {
            EXPECT_GT(below.top(), 100);
        }
        // The linked div is the last block, so the text must end exactly one line below its top.
        EXPECT_NEAR(text->height(), below.top() + line, 0.5);
        // Laid out at another width and back: the same.
        text->layout(150);
        text->layout(kWidth);
        EXPECT_NEAR(text->linkRects(url).first().top(), below.top(), 0.5);
    }
    // Last in the text, the box makes the text as tall, or its float does.
    EXPECT_NEAR(laidOut(QStringLiteral("<div class=\"tall\">短</div>"))->height(), 95, 0.5);
    const QString floated = QStringLiteral(
        "<div class=\"tall\"><img src=\"x\" width=\"80\" height=\"%1\" align=\"left\"/>短</div>");
    EXPECT_NEAR(laidOut(floated.arg(60))->height(), 95, 0.5);
    // A 120-tall float outgrows the 90 minimum, so the box ends at 5 + 120 = 125.
    EXPECT_NEAR(laidOut(floated.arg(120))->height(), 125, 0.5);
}

TEST_F(StyledTextBoxTest, ABoxStyleWithAFillIsDrawnBehindItsBlock)
{
    const StyledTextPtr text
        = laidOut(QStringLiteral("<div>上面</div><div class=\"filled\">框里</div><div>下面</div>"));
    const QImage image = drawn(*text);
    // The fill covers the padding round the text, to the full width.
    int top = -1;
    int bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        // Tests a column 2 pixels in from the right edge, so only a fill that spans the full width
        // is found. top and bottom become the first and last rows of fill colour.
        if (near(image.pixelColor(kWidth - 2, y), kFill, 2)) {
            top = top < 0 ? y : top;
            bottom = y;
        }
    }
    ASSERT_GE(top, 0);
    // The fill must also reach the left edge, two rows below its top.
    EXPECT_TRUE(near(image.pixelColor(2, top + 2), kFill, 2));
    const qreal lineHeight = laidOut(QStringLiteral("框里"))->height();
    // The fill covers one line plus 10 of top and 10 of bottom padding; a 20-tall line gives 40
    // rows, within 2.
    EXPECT_NEAR(bottom - top + 1, lineHeight + 20, 2);
    // Three lines plus the filled block's 20 of padding.
    EXPECT_NEAR(text->height(), 3 * lineHeight + 20, 1);
}

struct FloatCase
{
    const char* what;
    QString image;
    bool right;
    qreal gap; // the float's margin towards the text
};

TEST_F(StyledTextBoxTest, AFloatedImageHasTheTextBesideIt)
{
    const QString src = QStringLiteral("http://img.example/t.jpg");
    const QString url = QStringLiteral("qx://media/photo/3");
    // Floats from the align attribute have no margin. The thumb classes and the floating div add a
    // margin of 10 on the side facing the text.
    const QList<FloatCase> cases {
        { "align left",
            QStringLiteral("<img src=\"%1\" width=\"80\" height=\"60\" align=\"left\"/>"), false,
            0 },
        { "align right",
            QStringLiteral("<img src=\"%1\" width=\"80\" height=\"60\" align=\"right\"/>"), true,
            0 },
        { "class floating left",
            QStringLiteral("<img class=\"thumbLeft\" src=\"%1\" width=\"80\" height=\"60\"/>"),
            false, 10 },
        { "class floating right",
            QStringLiteral("<img class=\"thumbRight\" src=\"%1\" width=\"80\" height=\"60\"/>"),
            true, 10 },
        { "in a floating div",
            QStringLiteral(
                "<div class=\"thumbLeft\"><img src=\"%1\" width=\"80\" height=\"60\"/></div>"),
            false, 10 },
    };
    for (const FloatCase& c : cases) {
        SCOPED_TRACE(c.what);
        const QString image = c.image.arg(src);
        // Short text: the image is the taller, and sets the height.
        const StyledTextPtr shortText
            = laidOut(QStringLiteral("<a href=\"%1\">%2</a><span>短短的话</span>").arg(url, image));
        // Four short characters are shorter than the 60-tall image, so the image decides the
        // height.
        EXPECT_NEAR(shortText->height(), 60, 0.5);
        const QRectF box = shortText->imageRect(src);
        EXPECT_EQ(box.size(), QSizeF(80, 60));
        EXPECT_NEAR(box.top(), 0, 0.5);
        EXPECT_NEAR(box.left(), c.right ? kWidth - 80 : 0, 0.5);
        // The floated picture is part of its link.
        EXPECT_EQ(shortText->linkAt(box.center()), url);

        // Long text flows beside it, then under it: the height is the text's.
        const QString words = QStringLiteral("中文没有空格也要换行").repeated(12);
        const StyledTextPtr longText
            = laidOut(QStringLiteral("%1<a href=\"qx://x\">%2</a>").arg(image, words));
        const QList<QRectF> lines = longText->linkRects(QStringLiteral("qx://x"));
        ASSERT_GE(lines.size(), 4);
        if (c.right) {
            // A right float leaves text only up to 320 - 80 - gap, which is 230 for the class
            // cases. A left float pushes the text start to 80 + gap.
            EXPECT_LE(lines.first().right(), kWidth - 80 - c.gap + 0.5);
        } else {
            EXPECT_GE(lines.first().left(), 80 + c.gap - 0.5);
        }
        EXPECT_NEAR(lines.last().left(), 0, 0.5); // below the picture: full width
        // The text runs past the float, so the last link line, not the image, decides the height.
        EXPECT_NEAR(longText->height(), lines.last().bottom(), 1);
        EXPECT_GT(longText->height(), 60);
    }
}

TEST_F(StyledTextBoxTest, AnImageOfARoundedClassHasRoundCorners)
{
    const QString src = QStringLiteral("http://img.example/face.jpg");
    const QColor grey(216, 216, 216);
    // The same 40 by 40 image is drawn square and rounded. The placeholder grey fills the centre
    // either way, but the rounded corners of 8 leave the corner pixels on the white background.
    for (const bool rounded : { false, true }) {
        SCOPED_TRACE(rounded ? "rounded" : "square");
        const StyledTextPtr text
            = laidOut(QStringLiteral("<img %1 src=\"%2\" width=\"40\" height=\"40\"/>")
                          .arg(rounded ? QStringLiteral("class=\"roundIcon:\"") : QString(), src));
        const QRect box = text->imageRect(src).toRect();
        const QImage image = drawn(*text);
        EXPECT_TRUE(near(image.pixelColor(box.center()), grey));
        EXPECT_EQ(near(image.pixelColor(box.topLeft()), grey), !rounded);
        EXPECT_EQ(near(image.pixelColor(box.bottomRight()), grey), !rounded);
    }
}

TEST_F(StyledTextBoxTest, APressedLinkIsDrawnInItsStylesPressedColour)
{
    const QString url = QStringLiteral("qx://user/5");
    struct PressCase
    {
        const char* what;
        QString markup;
        bool changes;
    };
    const QList<PressCase> cases {
        { "class on the link", QStringLiteral("<a href=\"%1\" class=\"nick:\">国国国</a>"), true },
        { "class inside the link",
            QStringLiteral("<a href=\"%1\"><span class=\"nick:\">国国国</span></a>"), true },
        { "style without a state keeps its colour",
            QStringLiteral("<a href=\"%1\"><span class=\"plainNick\">国国国</span></a>"), false },
    };
    for (const PressCase& c : cases) {
        SCOPED_TRACE(c.what);
        const StyledTextPtr text = laidOut(c.markup.arg(url));
        const QImage idle = drawn(*text);
        // More than 20 pixels of a colour is taken as text drawn in it. Not a single kPressed
        // pixel may appear while nothing is pressed.
        EXPECT_GT(countNear(idle, kNormal), 20);
        EXPECT_EQ(countNear(idle, kPressed), 0);
        const QImage pressed = drawn(*text, url);
        // Only a style that varies with state switches colour when its link is pressed, whether
        // the class is on the link or on a span inside it.
        EXPECT_EQ(countNear(pressed, kPressed) > 20, c.changes);
        EXPECT_EQ(countNear(pressed, kNormal) > 20, !c.changes);
        // Another link pressed leaves this one as it is.
        EXPECT_EQ(countNear(drawn(*text, QStringLiteral("qx://other")), kPressed), 0);
    }
}

} // namespace
