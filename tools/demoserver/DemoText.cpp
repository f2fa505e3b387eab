#include "tools/demoserver/DemoText.h"

#include "platform/base/WhitespaceSet.h"

#include <QList>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/uspoof.h>

namespace {

constexpr char16_t kZeroWidthJoiner = u'\u200d';
constexpr char32_t kEmojiPresentation = U'\ufe0f';

// Characters drawn as nothing: those Unicode marks default-ignorable (zero-width
// spaces, joiners, soft hyphens, direction marks, invisible operators, variation
// selectors, tags), the Hangul fillers, which are letters that show nothing, the blank
// Braille pattern, and the private-use characters, which no font of ours has.
bool showsNothing(char32_t c)
{
    const auto point = UChar32(c);
    return u_hasBinaryProperty(point, UCHAR_DEFAULT_IGNORABLE_CODE_POINT) || c == U'\u115f'
        || c == U'\u1160' || c == U'\u3164' || c == U'\uffa0' || c == U'\u2800'
        || u_charType(point) == U_PRIVATE_USE_CHAR;
}

// A pictograph, a skin tone or the selector that asks for a pictograph's emoji form.
bool isEmojiPart(char32_t c)
{
    const auto point = UChar32(c);
    return u_hasBinaryProperty(point, UCHAR_EXTENDED_PICTOGRAPHIC)
        || u_hasBinaryProperty(point, UCHAR_EMOJI_MODIFIER) || c == kEmojiPresentation;
}

icu::UnicodeString toIcu(QStringView text)
{
    return icu::UnicodeString(text.utf16(), int32_t(text.size()));
}

QString fromIcu(const icu::UnicodeString& text)
{
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

// A piece without joiners that stay: what shows of it, in NFKC_Casefold. The invisible
// characters go first, so that none stands between a letter and the mark composed
// with it.
QString plainForm(const QList<char32_t>& piece)
{
    QList<char32_t> shown;
    for (const char32_t c : piece) {
        if (!showsNothing(c))
            shown.append(c);
    }
    const QString text = QString::fromUcs4(shown.constData(), shown.size());
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* normalizer = icu::Normalizer2::getNFKCCasefoldInstance(status);
    if (U_FAILURE(status))
        return text;
    const icu::UnicodeString normal = normalizer->normalize(toIcu(text), status);
    return U_SUCCESS(status) ? fromIcu(normal) : text;
}

// Unicode's confusables skeleton: letters of other scripts drawn alike become one.
QString skeleton(const QString& text)
{
    static const icu::LocalUSpoofCheckerPointer checker([] {
        UErrorCode status = U_ZERO_ERROR;
        USpoofChecker* opened = uspoof_open(&status);
        return U_SUCCESS(status) ? opened : nullptr;
    }());
    if (!checker.isValid())
        return text;
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString result;
    uspoof_getSkeletonUnicodeString(checker.getAlias(), 0, toIcu(text), result, &status);
    return U_SUCCESS(status) ? fromIcu(result) : text;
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
    return WhitespaceSet::trimmed(text).toString();
}

bool showsSomething(QStringView text)
{
    for (const char32_t c : text.toUcs4()) {
        if (!showsNothing(c) && !QChar::isSpace(c))
            return true;
    }
    return false;
}

bool showsEveryCharacter(QStringView text)
{
    if (!isText(text, Lines::One))
        return false;
    for (const char32_t c : text.toUcs4()) {
        if (showsNothing(c) || QChar::isSpace(c))
            return false;
    }
    return true;
}

QString folded(QStringView text)
{
    // Split at the joiners that stay; each piece is folded on its own.
    const QList<uint> points = text.toUcs4();
    QString out;
    QList<char32_t> piece;
    for (qsizetype i = 0; i < points.size(); ++i) {
        const char32_t c = points[i];
        const bool joinsEmoji = c == kZeroWidthJoiner && i > 0 && i + 1 < points.size()
            && isEmojiPart(points[i - 1]) && isEmojiPart(points[i + 1]);
        if (!joinsEmoji) {
            piece.append(c);
            continue;
        }
        out += plainForm(piece) + QChar(kZeroWidthJoiner);
        piece.clear();
    }
    out += plainForm(piece);
    return skeleton(out.simplified());
}

} // namespace DemoText
