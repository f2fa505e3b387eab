#pragma once

#include "platform/framework/ImageLoader.h"
#include "platform/framework/StyleSheet.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

// Bundle images come from tests/fixtures/images; every test starts from a plain sheet.
class FrameworkTest : public ::testing::Test
{
protected:
    void SetUp() override { ImageLoader::setResourceRoot(QStringLiteral(DUV_FIXTURES_DIR)); }
};

// A transparent canvas of `size` points at `dpr`, painted by `paint`.
template <class Paint>
QImage paintedImage(QSize size, Paint paint, qreal dpr = 1, QColor background = Qt::transparent)
{
    QImage image(size * dpr, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(background);
    QPainter painter(&image);
    paint(painter);
    return image;
}

// Colours match when every channel is within `tolerance`.
inline bool near(const QColor& a, const QColor& b, int tolerance = 3)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance
        && std::abs(a.alpha() - b.alpha()) <= tolerance;
}

inline std::string describe(const QColor& c)
{
    return QStringLiteral("rgba(%1,%2,%3,%4)")
        .arg(c.red())
        .arg(c.green())
        .arg(c.blue())
        .arg(c.alpha())
        .toStdString();
}
