/*
 * Tests QXStringHeight::sizeWithFontSize against a Label with the same system font, word wrapping
 * and unlimited lines, fitted within the same width and kMaxHeight. Results must match the label's
 * size exactly. At 14 points, heights must equal the line count times the height of one character.
 * Every result must stay under kMaxHeight.
 */
#include "shell/widgets/QXStringHeight.h"

#include "platform/kit/Fonts.h"
#include "platform/kit/Label.h"

#include <gtest/gtest.h>

namespace {

// What a word-wrapping label of that font draws within `width`.
QSizeF labelSize(const QString& text, int fontSize, qreal width)
{
    Label label;
    label.setFont(Fonts::system(fontSize));
    label.setNumberOfLines(0);
    label.setLineBreakMode(LineBreakMode::WordWrap);
    label.setText(text);
    // Fits to kMaxHeight, the same height bound the measured result is capped at.
    return label.sizeThatFits(QSizeF(width, QXStringHeight::kMaxHeight));
}

TEST(QXStringHeightTest, NoTextTakesNoRoom)
{
    EXPECT_EQ(QXStringHeight::sizeWithFontSize(QString(), 14, 240), QSizeF(0, 0));
}

TEST(QXStringHeightTest, TextWrapsByWordsWithinTheWidthAsItsLabelDrawsIt)
{
    // The height of one character at 14 points is the unit for one line.
    const qreal line = QXStringHeight::sizeWithFontSize(QStringLiteral("国"), 14, 240).height();
    ASSERT_GT(line, 0);
    struct Case
    {
        const char* text;
        int fontSize;
        qreal width;
        int lines;
    };
    const Case cases[] = {
        { "今天天气不错", 14, 240, 1 },
        { "今天天气不错今天天气不错今天天气不错今天天气不错今天天气不错", 14, 240, 2 },
        { "word word word word word word word word word word word word", 14, 100, 0 },
        { "第一行\n第二行", 14, 240, 2 },
        { "今天天气不错", 16, 240, 1 },
    };
    // A case with lines of 0 has no fixed count. It only has to wrap by whole words onto more than
    // two lines.
    for (const Case& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        const QSizeF size = QXStringHeight::sizeWithFontSize(text, c.fontSize, c.width);
        EXPECT_LE(size.width(), c.width) << c.text;
        EXPECT_EQ(size, labelSize(text, c.fontSize, c.width)) << c.text;
        // Line counts are checked only at 14 points, because the unit is measured at that size.
        // The 16-point case is checked against the label here and against the taller line at the
        // end.
        if (c.lines > 0 && c.fontSize == 14) {
            EXPECT_NEAR(size.height(), c.lines * line, 1.0) << c.text;
        } else if (c.lines == 0) {
            EXPECT_GT(size.height(), 2 * line) << "no word is cut to fill a line: " << c.text;
        }
    }
    EXPECT_GT(QXStringHeight::sizeWithFontSize(QStringLiteral("国"), 16, 240).height(), line);
}

TEST(QXStringHeightTest, AVeryLongTextStopsAtTheHeightLimit)
{
    // 3000 lines, far above the limit, so the height must be cut off at kMaxHeight.
    const QString text = QStringLiteral("国\n").repeated(3000);
    EXPECT_LE(QXStringHeight::sizeWithFontSize(text, 14, 240).height(), QXStringHeight::kMaxHeight);
}

} // namespace
