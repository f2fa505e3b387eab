/*
 * Paints Style chains into images and checks sampled pixels, one test per kind of part: shapes,
 * fills, borders, insets, images, shadows, content and text. Parts act in the order they are
 * chained with then, and the tests show earlier parts, such as shapes, borders and insets,
 * changing where later parts draw. expectProbes paints a chain at a chosen device pixel ratio and
 * compares each probe, given in points, with a colour allowing a small tolerance. Other tests
 * paint through paintedImage directly when they need counts or channel comparisons rather than
 * exact colours.
 */
#include "platform/framework/BoxStyle.h"
#include "platform/framework/ContentStyle.h"
#include "platform/framework/FourBorderStyle.h"
#include "platform/framework/ImageStyle.h"
#include "platform/framework/InsetStyle.h"
#include "platform/framework/LinearGradientBorderStyle.h"
#include "platform/framework/LinearGradientFillStyle.h"
#include "platform/framework/ShadowStyle.h"
#include "platform/framework/ShapeStyle.h"
#include "platform/framework/SolidBorderStyle.h"
#include "platform/framework/SolidFillStyle.h"
#include "platform/framework/TextStyle.h"
#include "tests/platform/framework/FrameworkTestSupport.h"

namespace {

using StyleDrawTest = FrameworkTest;

// One point to sample, in points rather than pixels, and the colour expected there.
struct Probe
{
    QPoint at; // in points
    QColor expected;
};

// Paints the style over the whole size and scales each probe by dpr before reading it, so one list
// of points checks both 1x and 2x; each comparison allows the tolerance of 6 passed to near.
void expectProbes(const Style& style, QSize size, const QList<Probe>& probes,
    const StyleContext& context = {}, qreal dpr = 1)
{
    const QImage image = paintedImage(
        size, [&](QPainter& p) { style.draw(p, QRectF(QPointF(), QSizeF(size)), context); }, dpr);
    for (const Probe& probe : probes) {
        // Multiplying a QPoint by a real rounds back to whole pixels; at dpr 2 the point 30, 20
        // reads pixel 60, 40.
        const QColor actual = image.pixelColor(probe.at * dpr);
        EXPECT_TRUE(near(actual, probe.expected, 6))
            << "at " << probe.at.x() << "," << probe.at.y() << " dpr " << dpr << ": "
            << describe(actual) << " expected " << describe(probe.expected);
    }
}

// Fully transparent, the colour of any pixel no part painted.
const QColor kClear(0, 0, 0, 0);

} // namespace

TEST_F(StyleDrawTest, SolidFillInARoundedRect)
{
    const Style style
        = Style().then(ShapeStyle::roundedRect(8)).then(SolidFillStyle(QColor(233, 233, 233)));
    // The corners at 0, 0 and 59, 39 fall outside the radius-8 arcs and stay clear, while the
    // middle of the top edge, 30, 0, is filled.
    for (const qreal dpr : { 1.0, 2.0 })
        expectProbes(style, { 60, 40 },
            { { { 30, 20 }, QColor(233, 233, 233) }, { { 0, 0 }, kClear }, { { 59, 39 }, kClear },
                { { 30, 0 }, QColor(233, 233, 233) } },
            {}, dpr);
}

TEST_F(StyleDrawTest, GradientRunsFromTopToBottom)
{
    const Style style
        = Style().then(LinearGradientFillStyle(QColor(255, 255, 255), QColor(125, 119, 132)));
    // The first row is nearly the start colour and the last row nearly the end colour, each within
    // the tolerance.
    expectProbes(style, { 40, 100 },
        { { { 20, 0 }, QColor(254, 254, 254) }, { { 20, 99 }, QColor(126, 120, 133) } });
}

TEST_F(StyleDrawTest, BorderDrawsInsideTheFrameAndFillsStayInside)
{
    // profileButton-like chain: rounded rect, gradient fill, border, text.
    const Style style = Style()
                            .then(ShapeStyle::roundedRect(3))
                            .then(LinearGradientFillStyle(Qt::white, QColor(219, 224, 232)))
                            .then(SolidBorderStyle(QColor(161, 167, 178), 2))
                            .then(SolidFillStyle(QColor(255, 0, 0)));
    // The width-2 border covers rows 0 and 1 inside the frame and the left column; the red fill
    // chained after it starts at row 2, so it stays inside the border.
    expectProbes(style, { 60, 30 },
        { { { 30, 0 }, QColor(161, 167, 178) }, { { 30, 1 }, QColor(161, 167, 178) },
            { { 0, 15 }, QColor(161, 167, 178) }, { { 30, 15 }, QColor(255, 0, 0) },
            { { 30, 2 }, QColor(255, 0, 0) } });
}

TEST_F(StyleDrawTest, GradientBorderTakesItsColoursFromTopToBottom)
{
    const Style style
        = Style().then(LinearGradientBorderStyle(QColor(255, 0, 0), QColor(0, 0, 255), 1));
    const QImage image
        = paintedImage({ 20, 100 }, [&](QPainter& p) { style.draw(p, QRectF(0, 0, 20, 100)); });
    // The top row takes the first colour and the bottom row the second, with each colour more than
    // 240 out of 255 where the other should not show.
    EXPECT_GT(image.pixelColor(10, 0).red(), 240);
    EXPECT_GT(image.pixelColor(10, 99).blue(), 240);
    // Only the outline is drawn, so the middle of the 20 by 100 frame stays fully transparent.
    EXPECT_EQ(image.pixelColor(10, 50).alpha(), 0) << "a border does not fill";
}

TEST_F(StyleDrawTest, InsetsNarrowTheFillsThatFollow)
{
    // A 3-point grey bar 2 points in from the left, starting 10 points down.
    const Style style = Style()
                            .then(BoxStyle({ .padding = { 10, 10, 0, 0 } }))
                            .then(InsetStyle({ 2, 10, 0, 0 }))
                            .then(SolidFillStyle(QColor(190, 190, 190)))
                            .then(InsetStyle({ 3, 0, 0, 0 }))
                            .then(SolidFillStyle(QColor(242, 242, 242)));
    // The padding does not move either fill: the grey begins at x 2 and y 10 from the first inset
    // alone, and the second inset moves only the light fill, 3 more points in to x 5.
    expectProbes(style, { 100, 40 },
        { { { 1, 20 }, kClear }, { { 3, 5 }, kClear }, { { 2, 10 }, QColor(190, 190, 190) },
            { { 4, 30 }, QColor(190, 190, 190) }, { { 5, 30 }, QColor(242, 242, 242) },
            { { 90, 39 }, QColor(242, 242, 242) } });
}

TEST_F(StyleDrawTest, FourBordersDrawOnlyTheirEdges)
{
    const Style style
        = Style().then(FourBorderStyle({ .bottom = QColor(233, 233, 233), .width = 1 }));
    // Only the bottom edge has a colour, so row 19 is painted while the top row and left column
    // stay clear.
    expectProbes(style, { 50, 20 },
        { { { 25, 19 }, QColor(233, 233, 233) }, { { 25, 0 }, kClear }, { { 0, 10 }, kClear } });
}

TEST_F(StyleDrawTest, PatternFillTilesTheImage)
{
    const Style style = Style().then(SolidFillStyle::pattern(QStringLiteral("swatch.png")));
    // Probes 10 points apart, across and down, check that the image repeats over the 60 by 25
    // frame at both ratios.
    for (const qreal dpr : { 1.0, 2.0 })
        expectProbes(style, { 60, 25 },
            { { { 5, 5 }, QColor(0x0a, 0xc8, 0x1e) }, { { 15, 5 }, QColor(0x1e, 0x0a, 0xc8) },
                { { 25, 15 }, QColor(0x0a, 0xc8, 0x1e) },
                { { 55, 22 }, QColor(0x1e, 0x0a, 0xc8) } },
            {}, dpr);
}

TEST_F(StyleDrawTest, StretchedImageKeepsItsCaps)
{
    const Style style = Style().then(ImageStyle::stretchable(QStringLiteral("corners.png"), 4, 4));
    // corners.png is drawn over 74 by 44: each corner pixel keeps its own colour while the centre
    // shows the stretched middle.
    expectProbes(style, { 74, 44 },
        { { { 0, 0 }, Qt::red }, { { 73, 0 }, Qt::green }, { { 0, 43 }, Qt::blue },
            { { 73, 43 }, Qt::yellow }, { { 37, 22 }, QColor(128, 128, 128) } });
}

TEST_F(StyleDrawTest, PlacedImageKeepsItsSizeAndRoundedShapeClipsIt)
{
    const Style centred = Style().then(ImageStyle::placed(QStringLiteral("swatch.png")));
    // placed keeps the 20 by 10 point image at its own size and centres it in 40 by 30, so it
    // spans x 10 to 30: columns 11 and 29 are inside, 9 and 31 outside.
    expectProbes(centred, { 40, 30 },
        { { { 9, 14 }, kClear }, { { 11, 14 }, QColor(0x0a, 0xc8, 0x1e) },
            { { 29, 14 }, QColor(0x1e, 0x0a, 0xc8) }, { { 31, 14 }, kClear } });

    // AspectFill scales the image to cover the whole 40 by 40 frame, and the radius-10 shape clips
    // the corner at 0, 0.
    const Style clipped = Style()
                              .then(ShapeStyle::roundedRect(10))
                              .then(ImageStyle({ .name = QStringLiteral("swatch.png"),
                                  .contentMode = ContentMode::AspectFill }));
    expectProbes(
        clipped, { 40, 40 }, { { { 0, 0 }, kClear }, { { 20, 20 }, QColor(0x1e, 0x0a, 0xc8) } });
}

TEST_F(StyleDrawTest, ElementImageOrDefault)
{
    // With nothing in the context, the default image is drawn.
    const Style style = Style().then(ImageStyle({ .defaultName = QStringLiteral("corners.png") }));
    expectProbes(style, { 9, 9 }, { { { 0, 0 }, Qt::red } }, {});

    QPixmap own(9, 9);
    own.fill(QColor(10, 20, 30));
    StyleContext context;
    // An image set in the context is drawn instead of the default.
    context.image = own;
    expectProbes(style, { 9, 9 }, { { { 0, 0 }, QColor(10, 20, 30) } }, context);

    StyleContext bundle;
    // An image URL in the context is also drawn in place of the default.
    bundle.imageUrl = QStringLiteral("bundle://swatch@2x.png");
    expectProbes(style, { 20, 10 }, { { { 2, 2 }, QColor(0x0a, 0xc8, 0x1e) } }, bundle);
}

TEST_F(StyleDrawTest, ShadowFallsBelowTheShape)
{
    const Style style
        = Style()
              .then(ShadowStyle({ .color = QColor(0, 0, 0, 200), .blur = 3, .offset = { 0, 3 } }))
              .then(SolidFillStyle(Qt::white));
    // The shadow is chained before the fill and offset 3 points down with a blur of 3.
    const QImage image
        = paintedImage({ 40, 40 }, [&](QPainter& p) { style.draw(p, QRectF(0, 0, 40, 40)); });
    EXPECT_TRUE(near(image.pixelColor(20, 20), Qt::white));
    // The fill still reaches y 33, yet the shadow shows below it, so the shape is shrunk to leave
    // room for the shadow inside the 40-point frame.
    EXPECT_TRUE(near(image.pixelColor(20, 33), Qt::white)) << "the shape makes room for its shadow";
    const QColor below = image.pixelColor(20, 37);
    EXPECT_GT(below.alpha(), 40) << "shadow under the bottom edge";
    EXPECT_LT(below.lightness(), 60);
    EXPECT_LT(image.pixelColor(20, 39).alpha(), below.alpha()) << "and it fades out";
}

TEST_F(StyleDrawTest, SpeechBubbleHasItsPointer)
{
    const Style style = Style()
                            .then(ShapeStyle::speechBubble({ .radius = 6,
                                .pointerEdge = ShapeStyle::Edge::Left,
                                .pointerLocation = 15,
                                .pointerSize = { 10, 8 } }))
                            .then(SolidFillStyle(QColor(0, 128, 0)));
    // The pointer sits on the left edge 15 points down: 5, 15 lies inside it, while 5, 5 and 5, 30
    // lie in the 10-point strip left clear beside the body.
    expectProbes(style, { 80, 40 },
        { { { 5, 15 }, QColor(0, 128, 0) }, { { 5, 30 }, kClear }, { { 5, 5 }, kClear },
            { { 40, 20 }, QColor(0, 128, 0) } });
}

TEST_F(StyleDrawTest, ContentIsClippedToTheShape)
{
    const Style style = Style().then(ShapeStyle::roundedRect(10)).then(ContentStyle());
    StyleContext context;
    // ContentStyle calls this with the rect it is given; here it fills the whole rect, so only the
    // shape's clip can leave pixels clear.
    context.drawContent
        = [](QPainter& p, const QRectF& rect) { p.fillRect(rect, QColor(200, 0, 0)); };
    expectProbes(
        style, { 40, 40 }, { { { 0, 0 }, kClear }, { { 20, 20 }, QColor(200, 0, 0) } }, context);
}

TEST_F(StyleDrawTest, TextSitsInThePaddedContentFrame)
{
    const Style style = Style()
                            .then(SolidFillStyle(Qt::white))
                            .then(BoxStyle({ .padding = { 30, 0, 0, 0 } }))
                            .then(TextStyle({ .font = Fonts::boldSystem(16),
                                .alignment = Qt::AlignLeft | Qt::AlignVCenter }));
    StyleContext context;
    context.text = QStringLiteral("好友圈");
    const QImage image = paintedImage(
        { 120, 30 }, [&](QPainter& p) { style.draw(p, QRectF(0, 0, 120, 30), context); });
    // Counts dark pixels on each side of x 30: none may fall inside the 30-point padding, and more
    // than 30 to its right show the text was drawn.
    int darkLeft = 0;
    int darkRight = 0;
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 120; ++x) {
            if (image.pixelColor(x, y).lightness() < 128)
                (x < 30 ? darkLeft : darkRight) += 1;
        }
    }
    EXPECT_EQ(darkLeft, 0);
    EXPECT_GT(darkRight, 30);
}

TEST_F(StyleDrawTest, HighlightedTextTakesItsColour)
{
    const Style style = Style().then(TextStyle({ .font = Fonts::boldSystem(20),
        .color = QColor(0, 0, 255),
        .highlightedColor = QColor(255, 0, 0) }));
    StyleContext context;
    // A solid glyph, so its centre pixel shows the text colour rather than the background.
    context.text = QStringLiteral("■");
    // Highlighted makes TextStyle use highlightedColor instead of color, so the centre must read
    // red, not blue.
    context.highlighted = true;
    const QImage image = paintedImage(
        { 30, 30 }, [&](QPainter& p) { style.draw(p, QRectF(0, 0, 30, 30), context); });
    EXPECT_TRUE(near(image.pixelColor(15, 15), QColor(255, 0, 0), 10))
        << describe(image.pixelColor(15, 15));
}
