/*
 * Wraps ICU's RegexPattern for QString callers. The constructor compiles the pattern once and
 * keeps either the compiled pattern or an error text built from ICU's status name and the parse
 * offset. Each query copies its text into a UnicodeString that lasts for the whole call, builds a
 * fresh matcher over it through matcherFor, and gives false, no matches or the unchanged text when
 * the pattern is missing or ICU reports a failure. Matchers are never kept, so the const queries
 * share only the compiled pattern.
 */
#include "platform/kit/IcuRegex.h"

#include "platform/kit/IcuString.h"

#include <unicode/regex.h>
#include <unicode/unistr.h>

namespace {

// Maps the class's flag bits to ICU's compile flags one at a time. Bits outside the three are
// dropped, so NoFlags or unknown bits give 0.
uint32_t icuFlags(unsigned flags)
{
    uint32_t result = 0;
    if (flags & IcuRegex::CaseInsensitive)
        result |= UREGEX_CASE_INSENSITIVE;
    if (flags & IcuRegex::MultiLine)
        result |= UREGEX_MULTILINE;
    if (flags & IcuRegex::DotAll)
        result |= UREGEX_DOTALL;
    return result;
}

// A matcher over `input`, which must outlive it; null when the pattern cannot run.
std::unique_ptr<icu::RegexMatcher> matcherFor(
    const icu::RegexPattern* pattern, const icu::UnicodeString& input)
{
    // A pattern that failed to compile leaves m_pattern null, so every query on it ends here.
    if (!pattern)
        return nullptr;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(pattern->matcher(input, status));
    if (U_FAILURE(status))
        return nullptr;
    return matcher;
}

} // namespace

IcuRegex::IcuRegex(const QString& pattern, unsigned flags)
    : m_source(pattern)
{
    UErrorCode status = U_ZERO_ERROR;
    UParseError parseError {};
    std::unique_ptr<icu::RegexPattern> compiled(
        icu::RegexPattern::compile(toIcu(pattern), icuFlags(flags), parseError, status));
    if (U_FAILURE(status)) {
        // m_pattern stays null, so isValid() is false and the queries find nothing.
        m_error = QStringLiteral("%1 at offset %2")
                      .arg(QString::fromLatin1(u_errorName(status)))
                      .arg(parseError.offset);
        return;
    }
    m_pattern = std::move(compiled);
}

IcuRegex::~IcuRegex() = default;
IcuRegex::IcuRegex(IcuRegex&& other) noexcept = default;
IcuRegex& IcuRegex::operator=(IcuRegex&& other) noexcept = default;

bool IcuRegex::matches(const QString& text) const
{
    // The matcher reads `input` in place. Declaring `input` first destroys it after the matcher,
    // so it outlives the matcher as matcherFor requires.
    const icu::UnicodeString input = toIcu(text);
    const auto matcher = matcherFor(m_pattern.get(), input);
    if (!matcher)
        return false;
    UErrorCode status = U_ZERO_ERROR;
    // matches() needs the whole input to match, unlike the find in contains(). A failed status
    // counts as no match whatever `result` holds.
    const bool result = matcher->matches(status);
    return U_SUCCESS(status) && result;
}

bool IcuRegex::contains(const QString& text) const
{
    const icu::UnicodeString input = toIcu(text);
    const auto matcher = matcherFor(m_pattern.get(), input);
    if (!matcher)
        return false;
    UErrorCode status = U_ZERO_ERROR;
    // find(0, ...) resets the matcher and searches from index 0; the first hit settles the answer.
    const bool result = matcher->find(0, status);
    return U_SUCCESS(status) && result;
}

QList<IcuRegex::Match> IcuRegex::findAll(const QString& text) const
{
    QList<Match> matches;
    const icu::UnicodeString input = toIcu(text);
    const auto matcher = matcherFor(m_pattern.get(), input);
    if (!matcher)
        return matches;
    UErrorCode status = U_ZERO_ERROR;
    // The find without an index goes on from where the previous match ended, which gives the
    // left-to-right, non-overlapping order.
    while (matcher->find(status) && U_SUCCESS(status)) {
        Match match;
        // Start and end are UTF-16 indexes, the same as QString indexes because toIcu copies code
        // units. For example, "b+" in "abbc" gives start 1 and length 2.
        match.start = matcher->start(status);
        match.length = matcher->end(status) - match.start;
        // Group 0 is the whole match, so the loop runs groupCount() + 1 times. Each group has its
        // own status, so a failed read adds an empty text instead of stopping the search.
        const int32_t groups = matcher->groupCount();
        for (int32_t g = 0; g <= groups; ++g) {
            UErrorCode groupStatus = U_ZERO_ERROR;
            const icu::UnicodeString group = matcher->group(g, groupStatus);
            match.groups.append(U_SUCCESS(groupStatus) ? fromIcu(group) : QString());
        }
        // A failure from start() or end() drops this half-built match and ends the search.
        if (U_FAILURE(status))
            break;
        matches.append(std::move(match));
    }
    return matches;
}

QString IcuRegex::replaceAll(const QString& text, const QString& replacement) const
{
    const icu::UnicodeString input = toIcu(text);
    const auto matcher = matcherFor(m_pattern.get(), input);
    if (!matcher)
        return text;
    UErrorCode status = U_ZERO_ERROR;
    // ICU reads "$1" and "\$" in the replacement. A failed replacement returns the input
    // unchanged, as an invalid pattern does.
    const icu::UnicodeString result = matcher->replaceAll(toIcu(replacement), status);
    return U_SUCCESS(status) ? fromIcu(result) : text;
}
