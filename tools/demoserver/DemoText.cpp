#include "tools/demoserver/DemoText.h"

#include <algorithm>
#include <iterator>

namespace {

// Zero-width space and word joiner, byte-order mark, direction marks, embeddings,
// overrides and isolates.
constexpr char16_t kInvisible[]
    = { u'\u200b', u'\u2060', u'\ufeff', u'\u200e', u'\u200f', u'\u202a', u'\u202b', u'\u202c',
          u'\u202d', u'\u202e', u'\u2066', u'\u2067', u'\u2068', u'\u2069' };

bool isInvisible(QChar c)
{
    return std::find(std::begin(kInvisible), std::end(kInvisible), c.unicode())
        != std::end(kInvisible);
}

} // namespace

namespace DemoText {

bool isText(QStringView text, Lines lines)
{
    if (!text.isValidUtf16())
        return false;
    for (const QChar c : text) {
        if (lines == Lines::Many && (c == u'\n' || c == u'\t'))
            continue;
        const QChar::Category category = c.category();
        if (category == QChar::Other_Control || category == QChar::Separator_Line
            || category == QChar::Separator_Paragraph)
            return false;
    }
    return true;
}

QString folded(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (!isInvisible(c))
            out += c;
    }
    return out;
}

QString foldedSql(const QString& column)
{
    QString sql = column;
    for (const char16_t c : kInvisible)
        sql = QStringLiteral("REPLACE(%1, char(%2), '')").arg(sql).arg(int(c));
    return sql;
}

} // namespace DemoText
