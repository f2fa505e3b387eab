/*
 * Checks that Fonts::arial draws Chinese text with the same glyphs as Fonts::system while keeping
 * the Latin family name. It renders one character with each face into a 64 by 64 image and
 * compares the two images pixel for pixel.
 */
#include "platform/kit/Fonts.h"

#include <QFontDatabase>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

QImage drawn(const QString& text, const QFont& font)
{
    QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QRect(0, 0, 64, 64), Qt::AlignCenter, text);
    return image;
}

TEST(Fonts, ChineseInTheLatinFaceIsDrawnWithTheChineseGlyphForms)
{
    // Without the CJK family installed the comparison proves nothing, so the test is skipped.
    if (!QFontDatabase::families().contains(QString::fromLatin1(Fonts::kSystemFamily)))
        GTEST_SKIP() << "the CJK face is not installed";
    // The Japanese and Chinese faces draw this character differently.
    const QString bone = QStringLiteral("\u9aa8");
    EXPECT_EQ(drawn(bone, Fonts::arial(40)), drawn(bone, Fonts::system(40)));
    EXPECT_EQ(Fonts::arial(40).family(), QString::fromLatin1(Fonts::kArialFamily))
        << "Latin text keeps the Latin face";
}

} // namespace
