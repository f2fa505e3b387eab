// The zip module itself: its own shared object, loaded by ModuleLoader.
#include "platform/modules/zip/ZipModuleApi.h"

#include <QFile>
#include <minizip/unzip.h>

namespace {

// Closes the archive on every way out.
class Reader final : public ZipArchiveReader
{
public:
    // Takes ownership of an open handle; the destructor closes it.
    explicit Reader(unzFile zip)
        : m_zip(zip)
    { }
    ~Reader() override { unzClose(m_zip); }
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    // The cap is checked before each insert, so with `maxEntries` 2 a third entry gives nullopt.
    // An archive with no entries gives an empty hash. If a name occurs twice, the later entry's
    // size replaces the earlier one.
    std::optional<QHash<QString, qint64>> entries(int maxEntries) override
    {
        QHash<QString, qint64> list;
        for (int status = unzGoToFirstFile(m_zip); status == UNZ_OK;
             status = unzGoToNextFile(m_zip)) {
            if (list.size() >= maxEntries)
                return std::nullopt;
            unz_file_info64 info;
            char name[256];
            if (unzGetCurrentFileInfo64(m_zip, &info, name, sizeof name, nullptr, 0, nullptr, 0)
                != UNZ_OK)
                return std::nullopt;
            list.insert(QString::fromUtf8(name), qint64(info.uncompressed_size));
        }
        return list;
    }

    std::optional<QByteArray> read(const QString& name, qint64 maxBytes) override
    {
        // The 1 asks minizip for a case-sensitive match.
        if (unzLocateFile(m_zip, name.toUtf8().constData(), 1) != UNZ_OK)
            return std::nullopt;
        if (unzOpenCurrentFile(m_zip) != UNZ_OK)
            return std::nullopt;
        QByteArray data;
        char buffer[16384];
        int got = 0;
        bool ok = true;
        // The header's size can lie; the count read is what is held to the cap.
        while ((got = unzReadCurrentFile(m_zip, buffer, sizeof buffer)) > 0) {
            // With `maxBytes` 20000, the first 16384-byte chunk is kept and the next one pushes
            // the total past the cap, so the read fails. An entry of exactly `maxBytes` passes.
            if (data.size() + got > maxBytes) {
                ok = false;
                break;
            }
            data.append(buffer, got);
        }
        // A negative count is a read or decompression error, not the end of the entry.
        if (got < 0)
            ok = false;
        if (unzCloseCurrentFile(m_zip) != UNZ_OK)
            ok = false; // a CRC mismatch shows here
        return ok ? std::optional<QByteArray>(data) : std::nullopt;
    }

private:
    unzFile m_zip;
};

class Module final : public ZipModuleApi
{
public:
    std::unique_ptr<ZipArchiveReader> open(const QString& path) override
    {
        // QFile::encodeName gives the path in the local 8-bit encoding the C library expects.
        unzFile zip = unzOpen64(QFile::encodeName(path).constData());
        if (!zip)
            return nullptr;
        return std::make_unique<Reader>(zip);
    }
};

} // namespace

// Singleton entry, named by DUV_ZIP_MODULE_ENTRY.
extern "C" Q_DECL_EXPORT ZipModuleApi* duvZipModule()
{
    static Module module;
    return &module;
}
