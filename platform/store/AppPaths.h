#pragma once

#include <QString>

// Where the app keeps its files. Everything lives under one data directory so a
// single --data-dir (or a test's temporary folder) moves all of it.
// The directories are created on first use with owner-only access (0700), and a data
// directory that already exists is narrowed to 0700 when this user owns it (it holds
// the account's e-mail, position and messages). A directory that cannot be made is
// reported once.
class AppPaths final
{
public:
    AppPaths() = delete;

    // An empty path goes back to the platform default.
    static void setDataDirectory(const QString& path);

    // Default: QStandardPaths::AppDataLocation.
    [[nodiscard]] static QString dataDirectory();
    // dataDirectory()/Documents
    [[nodiscard]] static QString documentsPath();
    // dataDirectory()/Caches
    [[nodiscard]] static QString cachesPath();

    // Back to the platform default; tests call this in their tear-down.
    static void resetForTests();

private:
    static QString ensureDirectory(const QString& path);
    static void restrictToOwner(const QString& path);
};
