/*
 * Checks Style::sizeThatFits: how padding, borders, margins, minimum sizes, insets, images and
 * text add up to a measured size. Each test builds a chain and compares the result with sizes
 * worked out from its parts, such as a bare text measure or the swatch image's 20 by 10 points.
 */
#include "platform/framework/BoxStyle.h"
#include "platform/framework/ImageStyle.h"
#include "platform/framework/InsetStyle.h"
#include "platform/framework/ShapeStyle.h"
#include "platform/framework/SolidBorderStyle.h"
#include "platform/framework/SolidFillStyle.h"
#include "platform/framework/TextStyle.h"
#include "tests/platform/framework/FrameworkTestSupport.h"

namespace {

using StyleMeasureTest = FrameworkTest;

const QString kLong = QStringLiteral("今天天气很好我们一起去公园散步然后去吃晚饭再看一场电影");

// Builds a context that carries only the given text, the input text measuring reads.
StyleContext withText(const QString& text)
{
    StyleContext context;
    context.text = text;
    return context;
}

} // namespace

TEST_F(StyleMeasureTest, PaddingAndBorderAddToTheTextSize)
{
    const TextStyle text({ .font = Fonts::boldSystem(16) });
    const QSizeF bare = text.sizeOfText(QStringLiteral("确定"));
    const Style style = Style()
                            .then(ShapeStyle::roundedRect(3))
                            .then(SolidBorderStyle(Qt::gray, 1))
                            .then(BoxStyle({ .padding = { 10, 4, 10, 4 } }))
                            .then(text);
    const QSizeF size = style.sizeThatFits({}, withText(QStringLiteral("确定")));
    // Padding of 10 on each side plus the 1-point border adds 22 across, and 4 + 4 + 1 + 1 adds 10
    // down; each sum is rounded up to whole points.
    EXPECT_EQ(size, QSizeF(std::ceil(bare.width() + 22), std::ceil(bare.height() + 10)));
}

TEST_F(StyleMeasureTest, MinimumSizeAndMargins)
{
    const Style style = Style()
                            .then(BoxStyle({ .margin = { 0, 5, 0, 0 }, .minSize = { 0, 90 } }))
                            .then(TextStyle({}));
    const QSizeF size = style.sizeThatFits({}, withText(QStringLiteral("咕")));
    // minSize raises the height to 90, and the 5-point top margin is added outside it, giving 95.
    EXPECT_EQ(size.height(), 95);
}

TEST_F(StyleMeasureTest, MultiLineTextWrapsAtTheWidthLeft)
{
    const Style style = Style()
                            .then(BoxStyle({ .padding = { 20, 0, 20, 0 } }))
                            .then(TextStyle({ .alignment = Qt::AlignLeft,
                                .lineBreakMode = LineBreakMode::WordWrap,
                                .numberOfLines = 0 }));
    // The width passed in caps the result, and with 20 points of padding on each side the text
    // wraps in 100 points instead of 260, so it needs more lines.
    const QSizeF narrow = style.sizeThatFits({ 140, 0 }, withText(kLong));
    const QSizeF wide = style.sizeThatFits({ 300, 0 }, withText(kLong));
    EXPECT_LE(narrow.width(), 140);
    EXPECT_GT(narrow.height(), wide.height());

    const Style twoLines = Style().then(TextStyle({ .numberOfLines = 2 }));
    const qreal lineHeight
        = TextPainter::layout(kLong, twoLines.part<TextStyle>()->attributes()).lineHeight;
    // Limited to two lines, the height is two line heights rounded up, however long the text.
    EXPECT_EQ(
        twoLines.sizeThatFits({ 100, 0 }, withText(kLong)).height(), std::ceil(2 * lineHeight));
}

TEST_F(StyleMeasureTest, ImagesCountAtTheirOwnSize)
{
    const Style style
        = Style()
              .then(ImageStyle::stretchable(QStringLiteral("corners.png"), 4, 4))
              .then(BoxStyle({ .padding = { 10, 0, 0, 0 } }))
              .then(ImageStyle::placed(QStringLiteral("swatch.png"), ContentMode::Left));
    // The result is the 10 points of padding plus the swatch's 20 by 10.
    EXPECT_EQ(style.sizeThatFits({}), QSizeF(30, 10));

    const Style sized
        = Style().then(ImageStyle({ .name = QStringLiteral("swatch.png"), .size = { 16, 16 } }));
    // An explicit size in the params is used instead of the image's own.
    EXPECT_EQ(sized.sizeThatFits({}), QSizeF(16, 16));
    // A fill on its own measures nothing.
    EXPECT_EQ(Style().then(SolidFillStyle(Qt::red)).sizeThatFits({}), QSizeF(0, 0));
}

TEST_F(StyleMeasureTest, InsetsCountForContentAfterThem)
{
    const Style style = Style()
                            .then(InsetStyle({ 6, 5, 6, 5 }))
                            .then(ImageStyle::placed(QStringLiteral("swatch.png")));
    // Insets of 6 and 5 surround the 20 by 10 swatch: 6 + 20 + 6 across and 5 + 10 + 5 down.
    EXPECT_EQ(style.sizeThatFits({}), QSizeF(32, 20));
}
