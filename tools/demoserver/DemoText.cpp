#include "tools/demoserver/DemoText.h"

#include <QStringList>
#include <unicode/uchar.h>

namespace {

// The joiners decide how emoji sequences and some scripts are drawn: names that differ
// by them may look different, so they are kept when names are compared.
bool isJoiner(char32_t c)
{
    return c == U'\u200c' || c == U'\u200d';
}

// Characters drawn as nothing: those Unicode marks default-ignorable (zero-width
// spaces, joiners, soft hyphens, direction marks, invisible operators, variation
// selectors, tags) and the Hangul fillers, which are letters that show nothing.
bool showsNothing(char32_t c)
{
    return u_hasBinaryProperty(UChar32(c), UCHAR_DEFAULT_IGNORABLE_CODE_POINT) || c == U'\u115f'
        || c == U'\u1160' || c == U'\u3164' || c == U'\uffa0';
}

// Calls `each` with every code point of `text`; a surrogate alone is passed as it is.
template <typename Each> void forEachCodePoint(QStringView text, Each each)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            each(QChar::surrogateToUcs4(c, text[i + 1]), text.sliced(i, 2));
            ++i;
        } else {
            each(char32_t(c.unicode()), text.sliced(i, 1));
        }
    }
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

QString trimmedBlanks(QStringView text)
{
    const auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (!text.isEmpty() && blank(text.front()))
        text = text.sliced(1);
    while (!text.isEmpty() && blank(text.back()))
        text.chop(1);
    return text.toString();
}

bool showsSomething(QStringView text)
{
    bool shows = false;
    forEachCodePoint(text,
        [&](char32_t c, QStringView) { shows = shows || !(showsNothing(c) || QChar::isSpace(c)); });
    return shows;
}

QString folded(QStringView text)
{
    QString out;
    out.reserve(text.size());
    forEachCodePoint(text, [&](char32_t c, QStringView units) {
        if (isJoiner(c) || !showsNothing(c))
            out += units;
    });
    return out;
}

QString foldedLikePattern(QStringView text)
{
    QString pattern = QStringLiteral("%");
    forEachCodePoint(folded(text), [&](char32_t, QStringView units) {
        if (units == u"%" || units == u"_" || units == u"\\")
            pattern += u'\\';
        pattern += units;
        pattern += u'%';
    });
    return pattern;
}

} // namespace DemoText
