#include "platform/kit/Fonts.h"

#include <QApplication>
#include <QFontDatabase>
#include <fontconfig/fontconfig.h>
#include <thread>

namespace {

QFont make(const char* family, int pixelSize, bool bold)
{
    QFont font(QString::fromLatin1(family));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

// The names the screens use for the two families.
void insertSubstitutions()
{
    QFont::insertSubstitution(QStringLiteral("system"), QString::fromLatin1(Fonts::kSystemFamily));
    QFont::insertSubstitution(QStringLiteral("Arial"), QString::fromLatin1(Fonts::kArialFamily));
}

} // namespace

void Fonts::loadConfigurationEarly()
{
    // Loading it twice at once is safe: fontconfig keeps the first configuration made.
    std::thread([] { FcInit(); }).detach();
}

bool Fonts::installDefaults()
{
    const QStringList families = QFontDatabase::families();
    const bool hasSystem = families.contains(QString::fromLatin1(kSystemFamily));
    const bool hasArial = families.contains(QString::fromLatin1(kArialFamily));
    insertSubstitutions();
    if (hasSystem)
        QApplication::setFont(make(kSystemFamily, kDefaultPixelSize, false));
    return hasSystem && hasArial;
}

void Fonts::installDefaultsUnchecked()
{
    insertSubstitutions();
    // Naming a family that turns out missing costs nothing: matching falls back.
    QApplication::setFont(make(kSystemFamily, kDefaultPixelSize, false));
}

void Fonts::logMissingFamilies()
{
    const QStringList families = QFontDatabase::families();
    if (!families.contains(QString::fromLatin1(kSystemFamily))
        || !families.contains(QString::fromLatin1(kArialFamily)))
        qWarning("duv: the %s or %s fonts are missing; texts use a fallback", kSystemFamily,
            kArialFamily);
}

QFont Fonts::system(int pixelSize, bool bold)
{
    return make(kSystemFamily, pixelSize, bold);
}

QFont Fonts::arial(int pixelSize, bool bold)
{
    QFont font = make(kArialFamily, pixelSize, bold);
    // Chinese in a Latin face comes from the Chinese face, not from whichever CJK
    // face the system lists first (Japanese glyph forms, and a third face loaded).
    font.setFamilies({ QString::fromLatin1(kArialFamily), QString::fromLatin1(kSystemFamily) });
    return font;
}
