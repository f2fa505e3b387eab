/*
 * Checks TextPainter's layout, measuring and drawing of text against Qt's own font metrics and
 * QTextLayout. The cases cover CJK wrapping without spaces, line and height limits with and
 * without an ellipsis, the four one-line truncation modes, paragraph breaks, font shrinking, and
 * right-aligned drawing with a shadow. Each case gets its attributes from the local helper, so all
 * run at system font size 14 unless a test changes it. Layout returns the lines, their size and
 * lineHeight, the font used and whether text was cut. The last two tests compare against one
 * QTextLayout pass over the whole text and against the narrower width WrapWidth::forLastLine
 * picks.
 */
#include "platform/kit/TextPainter.h"

#include "platform/kit/Fonts.h"
#include "platform/kit/WrapWidth.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QTextLayout>
#include <gtest/gtest.h>

namespace {

// One long run of CJK characters with no spaces, so every wrap must fall between characters rather
// than at a space.
const QString kChinese = QStringLiteral("今天天气很好我们一起去公园散步然后去吃晚饭再看一场电影");
// U+2026, the single-character horizontal ellipsis that truncation puts in the text.
const QChar kEllipsis(0x2026);

// Tests pass 0 for lines where they expect no line limit, and TruncateTail is the default mode.
TextPainter::Attributes attributes(int lines, LineBreakMode mode = LineBreakMode::TruncateTail)
{
    TextPainter::Attributes a;
    a.font = Fonts::system(14);
    a.numberOfLines = lines;
    a.lineBreakMode = mode;
    return a;
}

} // namespace

TEST(TextPainterTest, CjkTextWrapsWithoutSpaces)
{
    const auto laidOut = TextPainter::layout(kChinese, attributes(0), 100);
    ASSERT_GT(laidOut.lines.size(), 2);
    // Joining the lines with no separator must give back the input exactly, since breaks in CJK
    // text drop no spaces.
    EXPECT_EQ(laidOut.lines.join(QString()), kChinese) << "nothing lost or repeated";
    EXPECT_LE(laidOut.size.width(), 100);
    // Height is lines times lineHeight rounded up to a whole pixel: for example, 3 lines of 16.5
    // give ceil(49.5) = 50.
    EXPECT_DOUBLE_EQ(laidOut.size.height(), std::ceil(laidOut.lineHeight * laidOut.lines.size()));
    EXPECT_FALSE(laidOut.truncated);
}

TEST(TextPainterTest, LineLimitTruncatesTheLastLine)
{
    const auto laidOut = TextPainter::layout(kChinese, attributes(2), 100);
    ASSERT_EQ(laidOut.lines.size(), 2);
    EXPECT_TRUE(laidOut.truncated);
    EXPECT_TRUE(laidOut.lines.last().endsWith(kEllipsis));
    // The ellipsis must fit within the 100 width too, so the last line's text is cut further to
    // make room for it.
    EXPECT_LE(QFontMetricsF(laidOut.font).horizontalAdvance(laidOut.lines.last()), 100);
}

TEST(TextPainterTest, WrapModesCutWithoutEllipsis)
{
    const auto laidOut = TextPainter::layout(kChinese, attributes(2, LineBreakMode::WordWrap), 100);
    ASSERT_EQ(laidOut.lines.size(), 2);
    // A wrap mode stops at the line limit but only cuts; no ellipsis is added to the last line.
    EXPECT_FALSE(laidOut.lines.last().contains(kEllipsis));
}

TEST(TextPainterTest, OneLineTruncationModes)
{
    struct Case
    {
        LineBreakMode mode;
        bool ellipsisFirst;
        bool ellipsisLast;
    };
    // At width 80 the text always overflows. Tail puts the ellipsis last, head puts it first,
    // middle puts it inside, and Clip puts none at either end.
    const Case cases[] = {
        { LineBreakMode::TruncateTail, false, true },
        { LineBreakMode::TruncateHead, true, false },
        { LineBreakMode::TruncateMiddle, false, false },
        { LineBreakMode::Clip, false, false },
    };
    for (const Case& c : cases) {
        const auto laidOut = TextPainter::layout(kChinese, attributes(1, c.mode), 80);
        ASSERT_EQ(laidOut.lines.size(), 1);
        const QString line = laidOut.lines.first();
        EXPECT_EQ(line.startsWith(kEllipsis), c.ellipsisFirst) << line.toStdString();
        EXPECT_EQ(line.endsWith(kEllipsis), c.ellipsisLast) << line.toStdString();
        if (c.mode == LineBreakMode::TruncateMiddle) {
            EXPECT_TRUE(line.contains(kEllipsis));
        }
        EXPECT_LE(laidOut.size.width(), 80);
    }
}

TEST(TextPainterTest, OneLineShowsFirstParagraphAndMarksTheRest)
{
    // With no width given, one line shows only the first paragraph, and the ellipsis marks that
    // more follows even though that paragraph fits.
    const auto laidOut = TextPainter::layout(QStringLiteral("第一行\n第二行"), attributes(1));
    ASSERT_EQ(laidOut.lines.size(), 1);
    EXPECT_EQ(laidOut.lines.first(), QStringLiteral("第一行") + kEllipsis);
}

TEST(TextPainterTest, ParagraphsKeepTheirBreaks)
{
    // \r\n counts as one break, and the empty paragraph between \n\n stays as an empty line.
    const auto laidOut = TextPainter::layout(QStringLiteral("a\r\nb\n\nc"), attributes(0), 200);
    EXPECT_EQ(laidOut.lines, (QStringList { "a", "b", "", "c" }));
}

TEST(TextPainterTest, UnlimitedWidthMeasuresNaturalWidth)
{
    const QString text = QStringLiteral("咕咕 duv");
    const QSizeF size = TextPainter::measure(text, attributes(1));
    // With no width, the line's width is the text's natural advance rounded up to a whole pixel;
    // empty text measures 0 by 0.
    EXPECT_EQ(size.width(), std::ceil(QFontMetricsF(Fonts::system(14)).horizontalAdvance(text)));
    EXPECT_EQ(TextPainter::measure(QString(), attributes(1)), QSizeF(0, 0));
}

TEST(TextPainterTest, MaxHeightLimitsLines)
{
    const auto one = TextPainter::layout(kChinese, attributes(0), 100);
    // A height of 2.5 line heights fits only two whole lines, so the height acts as a limit of 2
    // lines and marks the text as cut.
    const auto limited = TextPainter::layout(kChinese, attributes(0), 100, one.lineHeight * 2.5);
    EXPECT_EQ(limited.lines.size(), 2);
    EXPECT_TRUE(limited.truncated);
}

TEST(TextPainterTest, MinimumFontSizeShrinksOneLine)
{
    TextPainter::Attributes a = attributes(1);
    // With one line and a minimum size, text too wide at 14 shrinks but never below 9, while text
    // that fits keeps size 14.
    a.minimumFontSize = 9;
    const auto shrunk = TextPainter::layout(QStringLiteral("咕咕咕咕咕咕咕咕"), a, 90);
    EXPECT_LT(shrunk.font.pixelSize(), 14);
    EXPECT_GE(shrunk.font.pixelSize(), 9);
    const auto roomy = TextPainter::layout(QStringLiteral("咕"), a, 90);
    EXPECT_EQ(roomy.font.pixelSize(), 14);
}

TEST(TextPainterTest, DrawsAlignedWithShadow)
{
    // The shadow is pure red and offset 3 pixels down, so reddish pixels can only come from it.
    // Right alignment must leave the left half of the 120-wide image free of dark pixels.
    QImage image(120, 40, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        TextPainter::Attributes a = attributes(1);
        a.alignment = Qt::AlignRight | Qt::AlignVCenter;
        TextPainter::draw(painter, QRectF(0, 0, 120, 40), QStringLiteral("咕"), a, Qt::black,
            { QColor(255, 0, 0), QPointF(0, 3) });
    }
    int leftDark = 0;
    int rightDark = 0;
    int red = 0;
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 120; ++x) {
            const QColor c = image.pixelColor(x, y);
            // Red above 200 with green below 80 catches the shadow but neither the black text nor
            // the white background.
            if (c.red() > 200 && c.green() < 80)
                ++red;
            if (c.lightness() < 100)
                (x < 60 ? leftDark : rightDark) += 1;
        }
    }
    EXPECT_EQ(leftDark, 0);
    EXPECT_GT(rightDark, 10);
    EXPECT_GT(red, 3) << "the shadow shows below the text";
}

TEST(TextPainterTest, ALongParagraphBreaksWhereOneLayoutOfItWould)
{
    // Long enough to be laid out in several windows; the lines must not show where
    // one window ended and the next began.
    struct Case
    {
        const char* name;
        QString text;
        LineBreakMode mode;
    };
    QString words;
    // Grows to at least 3000 characters of words with varied numbers, each followed by 0 to 6 CJK
    // characters, so breaks land at many different offsets.
    for (int i = 0; words.size() < 3000; ++i)
        words += QStringLiteral("word%1 ").arg(i * 37 % 1000) + kChinese.left(i % 7);
    const Case cases[] = {
        { "words and CJK", words, LineBreakMode::WordWrap },
        { "one word", QString(3000, QLatin1Char('m')), LineBreakMode::WordWrap },
        { "characters", words, LineBreakMode::CharacterWrap },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QFont font = Fonts::system(14);
        // The expected lines come from one QTextLayout over the whole text at width 150, with
        // trailing spaces dropped from each line before the comparison.
        QTextLayout whole(c.text, font);
        QTextOption option;
        // CharacterWrap maps to breaking anywhere, and other modes to word boundaries with a
        // fallback to anywhere; the 3000-character single word can only break through that
        // fallback.
        option.setWrapMode(c.mode == LineBreakMode::CharacterWrap
                ? QTextOption::WrapAnywhere
                : QTextOption::WrapAtWordBoundaryOrAnywhere);
        whole.setTextOption(option);
        QStringList expected;
        whole.beginLayout();
        for (QTextLine line = whole.createLine(); line.isValid(); line = whole.createLine()) {
            line.setLineWidth(150);
            QString piece = c.text.mid(line.textStart(), line.textLength());
            while (piece.endsWith(QLatin1Char(' ')))
                piece.chop(1);
            expected << piece;
        }
        whole.endLayout();
        const auto laidOut = TextPainter::layout(c.text, attributes(0, c.mode), 150);
        EXPECT_GT(laidOut.lines.size(), 20);
        EXPECT_EQ(laidOut.lines, expected);
    }
}

TEST(TextPainterTest, AWrappedTextDoesNotEndOnOneCharacterAlone)
{
    struct Case
    {
        QString text;
        qreal width;
        bool narrower; // whether a narrower width is needed
    };
    const TextPainter::Attributes wrapping = attributes(3, LineBreakMode::WordWrap);
    const QFontMetricsF metrics(wrapping.font);
    const QString rating = QStringLiteral("喜欢duv？别忘了去App Store给好评。");
    // Just too narrow for the last character and its full stop.
    const qreal ratingWidth = std::floor(metrics.horizontalAdvance(rating.chopped(1)));
    const Case cases[] = {
        { rating, ratingWidth, true },
        { QStringLiteral("感谢你的反馈，我们会在一个工作日内给回复"),
            std::ceil(
                metrics.horizontalAdvance(QStringLiteral("感谢你的反馈，我们会在一个工作日内"))),
            false },
        { QStringLiteral("一行就够"), 200, false },
        // The last paragraph is one character whatever the width.
        { QStringLiteral("第一段文字\n好"), 200, false },
    };
    for (const Case& c : cases) {
        // The width returned is never wider than the one passed in. Layouts at the old and new
        // widths must match in line count and in text apart from spaces, and neither may be cut.
        const qreal width = WrapWidth::forLastLine(c.text, wrapping, c.width, 60, 3);
        const auto before = TextPainter::layout(c.text, wrapping, c.width, 60);
        const auto after = TextPainter::layout(c.text, wrapping, width, 60);
        EXPECT_EQ(width < c.width, c.narrower) << c.text.toStdString();
        EXPECT_LE(width, c.width);
        EXPECT_FALSE(after.truncated) << c.text.toStdString();
        EXPECT_EQ(after.lines.size(), before.lines.size()) << c.text.toStdString();
        EXPECT_EQ(after.lines.join(QString()).remove(QLatin1Char(' ')),
            before.lines.join(QString()).remove(QLatin1Char(' ')))
            << "nothing lost";
        // Only where the width was narrowed: the last line must now hold at least 3 characters.
        if (c.narrower) {
            EXPECT_GE(after.lines.last().size(), 3) << c.text.toStdString();
            // The widest such width: one pixel more and the end is short again.
            EXPECT_LT(TextPainter::layout(c.text, wrapping, width + 1, 60).lines.last().size(), 3);
        }
    }
}
