/*
 * Tests MappedFilePages, which reads /proc/self/smaps text and drops resident pages of read-only
 * data file mappings. The first test parses a fixed smaps extract, the second checks isDroppable
 * against a table of permission, path and anonymous-size combinations, and the last maps a real
 * temporary file, makes its pages resident, drops them and checks that residency falls to zero
 * while the contents still read back intact.
 */
#include "platform/kit/MappedFilePages.h"

#include <QFile>
#include <QTemporaryDir>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// Four mappings in smaps form: one has a VmFlags line, one has no Size line, one has no path, and
// one path contains spaces, so the parser has to take each header line's path whole and its fields
// in any order.
const QByteArray kSmaps = R"(55d0dbda9000-55d0dc3fd000 r--p 00000000 fe:00 5400157    /opt/app/duv
Size:               6480 kB
Rss:                1196 kB
Anonymous:             0 kB
7f0000000000-7f0001000000 r--p 00000000 fe:00 77    /usr/share/fonts/opentype/noto/Noto Sans CJK-Regular.ttc
Size:              16384 kB
Rss:               11024 kB
Anonymous:             0 kB
VmFlags: rd mr mw me
7f0002000000-7f0002100000 rw-p 00000000 00:00 0
Rss:                1024 kB
Anonymous:          1024 kB
7f0003000000-7f0003400000 r--p 00000000 fe:00 78                         /usr/lib/libicudata.so.72.1
Rss:                1592 kB
Anonymous:             0 kB
)";

TEST(MappedFilePages, ReadsEachMappingWithItsPathAndSizes)
{
    // Mappings come back in the order of their header lines; only those fields that appear in the
    // text are filled.
    const auto mappings = MappedFilePages::parseSmaps(kSmaps);
    ASSERT_EQ(mappings.size(), 4u);
    EXPECT_EQ(mappings[1].start, quintptr(0x7f0000000000));
    EXPECT_EQ(mappings[1].end, quintptr(0x7f0001000000));
    EXPECT_EQ(mappings[1].permissions, "r--p");
    EXPECT_EQ(mappings[1].path, QStringLiteral("/usr/share/fonts/opentype/noto/Noto Sans CJK-Regular.ttc"))
        << "a path with spaces is kept whole";
    EXPECT_EQ(mappings[1].residentKb, 11024);
    EXPECT_EQ(mappings[2].path, QString()) << "anonymous memory has no path";
    EXPECT_EQ(mappings[2].anonymousKb, 1024);
    EXPECT_EQ(mappings[3].path, QStringLiteral("/usr/lib/libicudata.so.72.1"));
}

TEST(MappedFilePages, DropsOnlyCleanReadOnlyMappingsOfDataFiles)
{
    struct Case
    {
        const char* permissions;
        const char* path;
        qint64 anonymousKb;
        bool droppable;
    };
    // Read-only mappings of data files with no anonymous (copy-on-write) pages are droppable,
    // private or shared; writable, executable, anonymous, bracketed and plain shared-library
    // mappings are not.
    const Case cases[] = {
        { "r--p", "/usr/share/fonts/a.ttc", 0, true },
        { "r--p", "/usr/share/fonts/b.OTF", 0, true },
        { "r--p", "/usr/lib/libicudata.so.72.1", 0, true },
        { "r--p", "/usr/share/fonts/a.ttc", 4, false }, // written: copy-on-write pages
        { "r-xp", "/usr/share/fonts/a.ttc", 0, false },
        { "rw-p", "/usr/share/fonts/a.ttc", 0, false },
        { "r--s", "/usr/share/fonts/a.ttc", 0, true },
        { "r--s", "/var/cache/fontconfig/9b89-le64.cache-8", 0, true },
        { "r--p", "/usr/lib/locale/C.utf8/LC_CTYPE", 0, true },
        { "r--s", "/usr/lib/x86_64-linux-gnu/gconv/gconv-modules.cache", 0, true },
        { "rw-s", "/var/cache/fontconfig/9b89-le64.cache-8", 0, false },
        { "rw-s", "/data/Documents/1001.sqlite-shm", 0, false },
        { "r--p", "/usr/lib/libQt6Core.so.6", 0, false }, // a library's read-only data
        { "r--p", "[heap]", 0, false },
        { "r--p", "", 0, false },
    };
    for (const Case& c : cases) {
        MappedFilePages::Mapping mapping;
        mapping.start = 0x1000;
        mapping.end = 0x3000;
        mapping.permissions = c.permissions;
        mapping.path = QString::fromLatin1(c.path);
        mapping.residentKb = 8;
        mapping.anonymousKb = c.anonymousKb;
        EXPECT_EQ(MappedFilePages::isDroppable(mapping), c.droppable)
            << c.permissions << " " << c.path << " anon " << c.anonymousKb;
    }
}

// Returns the Rss in kB of the mapping that starts exactly at start, or -1 when smaps cannot be
// read or no mapping starts there.
qint64 residentKbOf(quintptr start)
{
    QFile smaps(QStringLiteral("/proc/self/smaps"));
    if (!smaps.open(QIODevice::ReadOnly))
        return -1;
    for (const auto& mapping : MappedFilePages::parseSmaps(smaps.readAll())) {
        if (mapping.start == start)
            return mapping.residentKb;
    }
    return -1;
}

TEST(MappedFilePages, AMappedFontReadsTheSameAfterItsPagesAreDropped)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("face.ttf"));
    // 1 MiB of bytes that change with position and page, so reading back zeros or a wrong page
    // would not match.
    QByteArray bytes(1 << 20, '\0');
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 7 + i / 4096);
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
    // Closing the descriptor right after mmap is fine: a POSIX mapping stays valid after its file
    // descriptor is closed.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    ASSERT_GE(fd, 0);
    auto* mapped = static_cast<const char*>(
        mmap(nullptr, size_t(bytes.size()), PROT_READ, MAP_PRIVATE, fd, 0));
    ::close(fd);
    ASSERT_NE(mapped, MAP_FAILED);
    long sum = 0;
    // Reads one byte per 4096-byte page so every page becomes resident; the sum goes into the
    // failure message so the reads have a use.
    for (qsizetype i = 0; i < bytes.size(); i += 4096)
        sum += mapped[i];
    const quintptr start = reinterpret_cast<quintptr>(mapped);
    ASSERT_GT(residentKbOf(start), 0) << "read pages are resident (" << sum << ")";

    // The mapping is private, read-only and of a .ttf file with no written pages, so it is
    // droppable and the count must be positive.
    EXPECT_GT(MappedFilePages::dropDataFilePages(), 0);
    EXPECT_EQ(residentKbOf(start), 0);
    // Touching the pages again reloads them from the file, so the bytes must equal what was
    // written.
    EXPECT_EQ(QByteArray(mapped, bytes.size()), bytes) << "the file's bytes come back";
    munmap(const_cast<char*>(mapped), size_t(bytes.size()));
}

} // namespace
