#pragma once

#include "platform/framework/ImageLoader.h"
#include "platform/framework/ImageStyle.h"
#include "platform/framework/SolidFillStyle.h"
#include "platform/framework/StyleSheet.h"
#include "platform/kit/Animator.h"
#include "shell/style/QXDefaultStyleSheet.h"
#include "shell/style/QXNavigationStyle.h"

#include <QDir>
#include <QImage>
#include <QWidget>
#include <gtest/gtest.h>

// Set DUV_SHOWCASE_DIR to keep pictures of what the tests draw.
inline void keepPicture(const QImage& image, const QString& name)
{
    const QString dir = qEnvironmentVariable("DUV_SHOWCASE_DIR");
    if (dir.isEmpty())
        return;
    QDir().mkpath(dir);
    image.save(QDir(dir).filePath(name));
}

// The app's own sheet and images (resources/images of the source tree), animations
// instant; everything back to the plain platform afterwards.
class ShellStyleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Animator::setTimeScale(0);
        QXDefaultStyleSheet::install();
    }

    void TearDown() override
    {
        QXNavigationStyle::uninstall();
        QXDefaultStyleSheet::removeCategoriesForTests();
        Animator::setTimeScale(1);
    }

    static StyleSheet& sheet() { return StyleSheet::globalStyleSheet(); }

    // The bundle images a style's parts name (image parts and pattern fills), in order.
    static QStringList imagesOf(const StylePtr& style)
    {
        QStringList names;
        if (!style)
            return names;
        for (const auto& part : style->parts()) {
            if (const auto* image = dynamic_cast<const ImageStyle*>(part.get()))
                names.append(image->params().name);
            else if (const auto* fill = dynamic_cast<const SolidFillStyle*>(part.get());
                     fill && !fill->patternImage().isEmpty())
                names.append(fill->patternImage());
        }
        return names;
    }

    static std::string str(const QString& text) { return text.toStdString(); }
};
