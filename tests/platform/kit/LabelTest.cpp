/*
 * Tests Label, a text widget that sizes itself to its text, paints in a normal or a highlighted
 * colour, reports its text for the screen driver and keeps a prepared layout between paints. Each
 * test builds a label, changes one setting and checks the size, the rendered pixels or the text
 * targets that result. Pixel checks render the label over a white image, so they compare only what
 * the label itself draws.
 */
#include "platform/kit/Label.h"

#include "platform/kit/Fonts.h"

#include <QImage>
#include <gtest/gtest.h>

TEST(LabelTest, SizeToFitOneLine)
{
    // A four-character line at 14 points must come out wider than 40 and between 10 and 30 tall,
    // which only holds for a single line.
    Label label(QStringLiteral("身边咕友"));
    label.setFont(Fonts::system(14));
    label.sizeToFit();
    EXPECT_GT(label.width(), 40);
    EXPECT_LT(label.height(), 30);
    EXPECT_GT(label.height(), 10);
}

TEST(LabelTest, SizeToFitManyLinesKeepsWidth)
{
    Label label(QStringLiteral("喜欢duv？别忘了去给好评。喜欢duv？别忘了去给好评。"));
    label.setFont(Fonts::system(14));
    // Zero lines with word wrap lets the text use as many lines as the width forces.
    label.setNumberOfLines(0);
    label.setLineBreakMode(LineBreakMode::WordWrap);
    // The width set here is the one wrapping uses; sizeToFit keeps it at 100 and only changes the
    // height.
    label.resize(100, 10);
    label.sizeToFit();
    EXPECT_EQ(label.width(), 100);
    const int tall = label.height();

    // Limiting to two lines must give a shorter label than the unlimited wrap measured above.
    label.setNumberOfLines(2);
    label.sizeToFit();
    EXPECT_LT(label.height(), tall);
}

TEST(LabelTest, PaintsItsColourAndHighlightedColour)
{
    Label label(QStringLiteral("■■■■"));
    label.setFont(Fonts::system(20));
    label.setTextColor(QColor(0, 0, 255));
    label.setHighlightedTextColor(QColor(255, 0, 0));
    label.sizeToFit();

    // Counts strongly blue and strongly red pixels in a render of the label and names the colour
    // with more of them; the solid squares give plenty of coloured pixels to count.
    auto dominant = [&] {
        QImage image(label.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        label.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        int blue = 0;
        int red = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                blue += c.blue() > 200 && c.red() < 60;
                red += c.red() > 200 && c.blue() < 60;
            }
        }
        return blue > red ? QStringLiteral("blue") : QStringLiteral("red");
    };
    EXPECT_EQ(dominant(), QStringLiteral("blue"));
    // Highlighting swaps the drawn colour to the highlighted text colour, so red must now
    // outnumber blue.
    label.setHighlighted(true);
    EXPECT_EQ(dominant(), QStringLiteral("red"));
}

TEST(LabelTest, OffersItsTextToTheDriver)
{
    Label label(QStringLiteral("设置"));
    label.resize(40, 20);
    // A label with text offers one target carrying that text; empty text offers none.
    ASSERT_EQ(label.textTargets().size(), 1);
    EXPECT_EQ(label.textTargets().first().text, QStringLiteral("设置"));
    label.setText(QString());
    EXPECT_TRUE(label.textTargets().isEmpty());
}

TEST(LabelTest, DrawsWhatItsTextAndSizeSayAfterEveryChange)
{
    // A label keeps its text's layout between paints; each change must lay it out
    // again, and a layout handed in must be the one drawn.
    const auto pixels = [](Label& label) {
        QImage image(label.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        label.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
    };
    // Builds a new label with the given text and size and the same wrap settings, so it has no
    // earlier layout to reuse.
    const auto fresh = [&](const QString& text, QSize size) {
        Label label(text);
        label.setNumberOfLines(0);
        label.setLineBreakMode(LineBreakMode::WordWrap);
        label.resize(size);
        return pixels(label);
    };
    const QString first = QStringLiteral("今天天气很好我们一起去公园散步");
    const QString second = QStringLiteral("然后去吃晚饭再看一场电影吧");
    Label label(first);
    label.setNumberOfLines(0);
    label.setLineBreakMode(LineBreakMode::WordWrap);
    label.resize(200, 80);
    EXPECT_EQ(pixels(label), fresh(first, { 200, 80 }));
    label.resize(90, 120);
    EXPECT_EQ(pixels(label), fresh(first, { 90, 120 })) << "resized";
    label.setText(second);
    EXPECT_EQ(pixels(label), fresh(second, { 90, 120 })) << "new text";
    // After a font change the label must differ from a fresh label, which keeps its initial font,
    // showing the change was laid out again.
    label.setFont(Fonts::system(12));
    EXPECT_NE(pixels(label), fresh(second, { 90, 120 })) << "new font";

    label.setFont(Fonts::system(17));
    // The layout is made from the label's own attributes for a width of 90, the label's current
    // width.
    const auto given = TextPainter::layout(first, label.attributes(), 90);
    label.setText(first, given);
    EXPECT_EQ(pixels(label), fresh(first, { 90, 120 })) << "a layout handed in";
}
