#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <memory>
#include <optional>

// What the zip module (duv-zip, minizip behind it) offers: reading entries of a
// zip archive into memory. Header-only and free of the app's own classes.
class ZipArchiveReader
{
public:
    virtual ~ZipArchiveReader() = default;

    // Sizes of every entry by name; nullopt for an archive of more than `maxEntries`.
    [[nodiscard]] virtual std::optional<QHash<QString, qint64>> entries(int maxEntries) = 0;
    // The entry's bytes, read no further than `maxBytes`; nullopt when bigger or unreadable.
    [[nodiscard]] virtual std::optional<QByteArray> read(const QString& name, qint64 maxBytes) = 0;
};

class ZipModuleApi
{
public:
    virtual ~ZipModuleApi() = default;

    // The archive at `path`, open for reading; null when it cannot be opened.
    [[nodiscard]] virtual std::unique_ptr<ZipArchiveReader> open(const QString& path) = 0;
};

extern "C" using DuvZipModuleEntry = ZipModuleApi* (*)();
#define DUV_ZIP_MODULE_ENTRY "duvZipModule"
