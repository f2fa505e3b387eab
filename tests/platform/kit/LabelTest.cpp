#include "platform/kit/Label.h"

#include "platform/kit/Fonts.h"

#include <QImage>
#include <gtest/gtest.h>

TEST(LabelTest, SizeToFitOneLine)
{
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
    label.setNumberOfLines(0);
    label.setLineBreakMode(LineBreakMode::WordWrap);
    label.resize(100, 10);
    label.sizeToFit();
    EXPECT_EQ(label.width(), 100);
    const int tall = label.height();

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
    label.setHighlighted(true);
    EXPECT_EQ(dominant(), QStringLiteral("red"));
}

TEST(LabelTest, OffersItsTextToTheDriver)
{
    Label label(QStringLiteral("设置"));
    label.resize(40, 20);
    ASSERT_EQ(label.textTargets().size(), 1);
    EXPECT_EQ(label.textTargets().first().text, QStringLiteral("设置"));
    label.setText(QString());
    EXPECT_TRUE(label.textTargets().isEmpty());
}
