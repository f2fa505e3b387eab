#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <vector>

// Pages of read-only data files the process has mapped (font files, ICU's data) stay
// counted in its memory once read, and the kernel maps up to 16 neighbouring pages on
// every read: drawing a few hundred Chinese glyphs leaves megabytes of a CJK font
// resident. Dropping them costs nothing but a refault from the page cache when a new
// glyph is drawn. Only clean read-only mappings of those files are touched: their
// pages hold exactly the file's bytes, so dropping one cannot lose data.
namespace MappedFilePages {

struct Mapping
{
    quintptr start = 0;
    quintptr end = 0;
    QByteArray permissions; // as /proc shows them, e.g. "r--p"
    QString path;
    qint64 residentKb = 0;
    qint64 anonymousKb = 0; // pages the process wrote (copy-on-write)
};

/// The mappings of an smaps text (/proc/PID/smaps).
[[nodiscard]] std::vector<Mapping> parseSmaps(const QByteArray& smaps);

/// Whether `mapping` is a clean read-only mapping of a data file: a font, ICU's data,
/// fontconfig's cache, the C library's locale and converter tables.
[[nodiscard]] bool isDroppable(const Mapping& mapping);

/// Drops the resident pages of this process's droppable mappings; returns the
/// kilobytes they held.
qint64 dropDataFilePages();

} // namespace MappedFilePages
