#pragma once

#include <QString>

// What the platform layer knows of the app it runs: its product name and the scheme
// of its own links. The app hands both over at start-up; nothing below the app spells
// either.
class AppIdentity final
{
public:
    AppIdentity() = delete;

    /// The product's name as the app set it (QCoreApplication::setApplicationName): the
    /// window title and the status bar show it.
    [[nodiscard]] static QString productName();

    /// The scheme of the app's own links ("scheme://..."), which styled text opens like
    /// web links; empty until the app sets it, and then only web links open.
    [[nodiscard]] static QString linkScheme();
    static void setLinkScheme(const QString& scheme);
};
