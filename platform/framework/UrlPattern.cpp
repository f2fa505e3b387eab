/*
 * Parses navigator URL patterns and matches split URLs against them. parse() lower-cases the
 * scheme, splits the rest at '/' and records the one parenthesised parameter by index and name.
 * split() reduces a URL to a lower-case scheme and decoded path segments. match() compares the two
 * position by position and builds the canonical key, while the last two methods compare parsed
 * patterns for duplicates and for ranking.
 */
#include "platform/framework/UrlPattern.h"

#include <QUrl>

namespace {

const QLatin1String kSchemeSeparator("://");

// An ASCII letter comes first, then ASCII letters, digits, '+', '-' or '.': "svn+ssh" passes,
// while "1qx" and a non-ASCII letter fail.
bool isSchemeText(QStringView text)
{
    if (text.isEmpty() || !text.front().isLetter() || text.front().unicode() > 127)
        return false;
    for (QChar c : text) {
        const bool ok
            = (c.unicode() < 128 && c.isLetterOrNumber()) || c == u'+' || c == u'-' || c == u'.';
        if (!ok)
            return false;
    }
    return true;
}

bool isParameterText(const QString& segment)
{
    return segment.size() > 2 && segment.startsWith(u'(') && segment.endsWith(u')');
}

} // namespace

std::optional<UrlPattern> UrlPattern::parse(const QString& text)
{
    UrlPattern pattern;
    pattern.m_text = text;
    // This is checked before the scheme, so "*" parses with an empty scheme and no segments.
    if (text == kFallback) {
        pattern.m_fallback = true;
        return pattern;
    }
    const qsizetype separator = text.indexOf(kSchemeSeparator);
    if (separator <= 0 || !isSchemeText(QStringView(text).left(separator)))
        return std::nullopt;
    pattern.m_scheme = text.left(separator).toLower();
    pattern.m_segments = text.mid(separator + kSchemeSeparator.size()).split(u'/');
    for (qsizetype i = 0; i < pattern.m_segments.size(); ++i) {
        const QString& segment = pattern.m_segments.at(i);
        if (segment.isEmpty())
            return std::nullopt;
        // A half-bracketed segment such as "(id" is rejected rather than kept as a literal, and so
        // is a second parameter.
        if (segment.startsWith(u'(') || segment.endsWith(u')')) {
            if (!isParameterText(segment) || pattern.hasParameter())
                return std::nullopt;
            pattern.m_parameterIndex = i;
            pattern.m_parameterName = segment.mid(1, segment.size() - 2);
        }
    }
    return pattern;
}

std::optional<UrlPattern::UrlParts> UrlPattern::split(const QString& url)
{
    // The scheme ends at the first ':' and the '//' after it is optional, so "mailto:a" splits
    // too.
    QString rest = url.trimmed();
    const qsizetype colon = rest.indexOf(u':');
    if (colon <= 0 || !isSchemeText(QStringView(rest).left(colon)))
        return std::nullopt;
    UrlParts parts;
    parts.scheme = rest.left(colon).toLower();
    rest = rest.mid(colon + 1);
    if (rest.startsWith(QLatin1String("//")))
        rest = rest.mid(2);
    for (qsizetype i = 0; i < rest.size(); ++i) {
        if (rest.at(i) == u'?' || rest.at(i) == u'#') {
            rest.truncate(i);
            break;
        }
    }
    if (rest.endsWith(u'/'))
        rest.chop(1);
    if (rest.isEmpty())
        return parts;
    for (const QString& segment : rest.split(u'/'))
        parts.segments.append(QUrl::fromPercentEncoding(segment.toUtf8()));
    return parts;
}

std::optional<qint64> UrlPattern::parseArgument(const QString& segment)
{
    // Digits only: a sign, blanks or letters would otherwise read as 0 or wrap.
    if (segment.isEmpty() || segment.size() > 19)
        return std::nullopt;
    for (QChar c : segment) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    // A 19-digit string above the qint64 maximum passes the digit loop and is rejected here.
    bool ok = false;
    const qint64 value = segment.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

std::optional<UrlPattern::Match> UrlPattern::match(const UrlParts& url) const
{
    Match match;
    if (m_fallback) {
        match.key = url.scheme + kSchemeSeparator + url.segments.join(u'/');
        return match;
    }
    if (url.scheme != m_scheme || url.segments.size() != m_segments.size())
        return std::nullopt;
    QStringList key = m_segments;
    for (qsizetype i = 0; i < m_segments.size(); ++i) {
        if (!isParameterAt(i)) {
            if (url.segments.at(i) != m_segments.at(i))
                return std::nullopt;
            continue;
        }
        const std::optional<qint64> argument = parseArgument(url.segments.at(i));
        if (!argument)
            return std::nullopt;
        match.argument = *argument;
        match.hasArgument = true;
        key[i] = QString::number(*argument);
    }
    match.key = m_scheme + kSchemeSeparator + key.join(u'/');
    return match;
}

bool UrlPattern::hasSameShape(const UrlPattern& other) const
{
    if (m_fallback || other.m_fallback)
        return m_fallback == other.m_fallback;
    if (m_scheme != other.m_scheme || m_segments.size() != other.m_segments.size()
        || m_parameterIndex != other.m_parameterIndex)
        return false;
    for (qsizetype i = 0; i < m_segments.size(); ++i) {
        if (!isParameterAt(i) && m_segments.at(i) != other.m_segments.at(i))
            return false;
    }
    return true;
}

bool UrlPattern::isMoreSpecificThan(const UrlPattern& other) const
{
    if (m_fallback != other.m_fallback)
        return other.m_fallback;
    const qsizetype count = std::min(m_segments.size(), other.m_segments.size());
    for (qsizetype i = 0; i < count; ++i) {
        const bool mine = isParameterAt(i);
        const bool theirs = other.isParameterAt(i);
        if (mine != theirs)
            return theirs;
    }
    return false;
}
