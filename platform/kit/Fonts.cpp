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

// Which of the two families are installed (reads the installed fonts if nothing has).
struct Installed
{
    bool system = false;
    bool arial = false;
};

Installed installedFamilies()
{
    const QStringList families = QFontDatabase::families();
    return { families.contains(QString::fromLatin1(Fonts::kSystemFamily)),
        families.contains(QString::fromLatin1(Fonts::kArialFamily)) };
}

} // namespace

void Fonts::loadConfigurationEarly()
{
    // Loading it twice at once is safe: fontconfig keeps the first configuration made.
    std::thread([] { FcInit(); }).detach();
}

bool Fonts::installDefaults()
{
    const Installed installed = installedFamilies();
    insertSubstitutions();
    if (installed.system)
        QApplication::setFont(make(kSystemFamily, kDefaultPixelSize, false));
    return installed.system && installed.arial;
}

void Fonts::installDefaultsUnchecked()
{
    insertSubstitutions();
    // Naming a family that turns out missing costs nothing: matching falls back.
    QApplication::setFont(make(kSystemFamily, kDefaultPixelSize, false));
}

void Fonts::logMissingFamilies()
{
    const Installed installed = installedFamilies();
    if (!installed.system || !installed.arial)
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
