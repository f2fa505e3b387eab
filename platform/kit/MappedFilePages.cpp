#include "platform/kit/MappedFilePages.h"

#include <QFile>
#include <QFileInfo>
#include <QList>

#if defined(Q_OS_LINUX)
#include <sys/mman.h>
#endif

namespace {

bool isDataFile(const QString& path)
{
    static const QStringList fontSuffixes = { QStringLiteral("ttf"), QStringLiteral("ttc"),
        QStringLiteral("otf"), QStringLiteral("otc"), QStringLiteral("pfb"),
        QStringLiteral("woff"), QStringLiteral("woff2") };
    if (!path.startsWith(QLatin1Char('/')))
        return false; // [heap], [stack], anonymous memory
    const QFileInfo info(path);
    const QString name = info.fileName();
    return fontSuffixes.contains(info.suffix().toLower())
        || name.startsWith(QLatin1String("libicudata."))
        // fontconfig's font lists, the C library's locale and converter tables
        || (path.contains(QLatin1String("/fontconfig/")) && name.contains(QLatin1String(".cache-")))
        || path.startsWith(QLatin1String("/usr/lib/locale/"))
        || name == QLatin1String("gconv-modules.cache");
}

// "7f00-7f10 r--p 00000000 fe:00 123  /path" -> the mapping's first line.
bool parseHeader(const QByteArray& line, MappedFilePages::Mapping* mapping)
{
    // Five fields, then the path (which may hold spaces) to the line's end.
    QList<QByteArray> fields;
    qsizetype at = 0;
    while (fields.size() < 5 && at < line.size()) {
        while (at < line.size() && line.at(at) == ' ')
            ++at;
        const qsizetype end = line.indexOf(' ', at);
        const qsizetype stop = end < 0 ? line.size() : end;
        if (stop > at)
            fields.append(line.mid(at, stop - at));
        at = stop;
    }
    if (fields.size() < 5)
        return false;
    const qsizetype dash = fields[0].indexOf('-');
    bool okStart = false;
    bool okEnd = false;
    mapping->start = fields[0].left(dash).toULongLong(&okStart, 16);
    mapping->end = fields[0].mid(dash + 1).toULongLong(&okEnd, 16);
    if (dash <= 0 || !okStart || !okEnd || fields[1].size() != 4)
        return false;
    mapping->permissions = fields[1];
    mapping->path = QString::fromUtf8(line.mid(at).trimmed());
    return true;
}

qint64 kilobytes(const QByteArray& line)
{
    const QList<QByteArray> fields = line.simplified().split(' ');
    return fields.size() >= 2 ? fields[1].toLongLong() : 0;
}

} // namespace

std::vector<MappedFilePages::Mapping> MappedFilePages::parseSmaps(const QByteArray& smaps)
{
    std::vector<Mapping> mappings;
    for (const QByteArray& line : smaps.split('\n')) {
        if (line.isEmpty())
            continue;
        // Field lines start with a capitalised name and a colon; headers with an address.
        const qsizetype colon = line.indexOf(':');
        const qsizetype space = line.indexOf(' ');
        const bool field = colon > 0 && (space < 0 || colon < space);
        if (!field) {
            Mapping mapping;
            if (parseHeader(line, &mapping))
                mappings.push_back(mapping);
            continue;
        }
        if (mappings.empty())
            continue;
        if (line.startsWith("Rss:"))
            mappings.back().residentKb = kilobytes(line);
        else if (line.startsWith("Anonymous:"))
            mappings.back().anonymousKb = kilobytes(line);
    }
    return mappings;
}

bool MappedFilePages::isDroppable(const Mapping& mapping)
{
    // Read-only, private or shared: neither kind can hold bytes the process wrote.
    const bool readOnly = mapping.permissions == "r--p" || mapping.permissions == "r--s";
    return readOnly && mapping.anonymousKb == 0 && mapping.residentKb > 0
        && mapping.end > mapping.start && isDataFile(mapping.path);
}

qint64 MappedFilePages::dropDataFilePages()
{
#if defined(Q_OS_LINUX)
    QFile file(QStringLiteral("/proc/self/smaps"));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    qint64 dropped = 0;
    for (const Mapping& mapping : parseSmaps(file.readAll())) {
        if (!isDroppable(mapping))
            continue;
        // The pages are the file's own bytes (never written): the next read maps them
        // again from the page cache.
        if (madvise(reinterpret_cast<void*>(mapping.start), mapping.end - mapping.start,
                MADV_DONTNEED)
            == 0)
            dropped += mapping.residentKb;
    }
    return dropped;
#else
    return 0;
#endif
}
