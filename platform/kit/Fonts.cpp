#include "platform/kit/Fonts.h"

#include <QApplication>
#include <QFontDatabase>

namespace {

QFont make(const char* family, int pixelSize, bool bold)
{
    QFont font(QString::fromLatin1(family));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

} // namespace

bool Fonts::installDefaults()
{
    const QStringList families = QFontDatabase::families();
    const bool hasSystem = families.contains(QString::fromLatin1(kSystemFamily));
    const bool hasArial = families.contains(QString::fromLatin1(kArialFamily));
    QFont::insertSubstitution(QStringLiteral("system"), QString::fromLatin1(kSystemFamily));
    QFont::insertSubstitution(QStringLiteral("Arial"), QString::fromLatin1(kArialFamily));
    if (hasSystem)
        QApplication::setFont(make(kSystemFamily, kDefaultPixelSize, false));
    return hasSystem && hasArial;
}

QFont Fonts::system(int pixelSize, bool bold)
{
    return make(kSystemFamily, pixelSize, bold);
}

QFont Fonts::arial(int pixelSize, bool bold)
{
    return make(kArialFamily, pixelSize, bold);
}
