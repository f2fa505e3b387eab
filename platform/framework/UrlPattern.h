#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// One pattern of the navigator's URL map, and the matching of URLs against it.
//
//   "qx://user/(initWithUserId:)/friends/list"
//
// Before "://" stands the scheme; the rest splits at "/" into segments, the host
// being the first. A segment "(name)" is the parameter: it matches one URL segment
// made only of digits that fits a qint64 ("abc", "-1", "" and overflows do not
// match), handed to the screen's initialiser `name`. A pattern has at most one.
// The pattern "*" is the fallback that the navigator tries last.
//
// URLs match on their path only: the query and the fragment are ignored, segments
// are percent-decoded, and one trailing "/" is allowed.
class UrlPattern final
{
public:
    static constexpr QLatin1String kFallback { "*" };

    struct UrlParts
    {
        QString scheme; // lower case
        QStringList segments; // decoded, host first
    };

    struct Match
    {
        qint64 argument = 0;
        bool hasArgument = false;
        /// The URL in canonical form (the parameter as a plain number): held
        /// screens are kept per key.
        QString key;
    };

    /// Null for a malformed pattern (no scheme, an empty segment, two parameters).
    [[nodiscard]] static std::optional<UrlPattern> parse(const QString& text);
    /// Null when the text has no scheme.
    [[nodiscard]] static std::optional<UrlParts> split(const QString& url);
    /// The number a parameter segment stands for, or null.
    [[nodiscard]] static std::optional<qint64> parseArgument(const QString& segment);

    [[nodiscard]] const QString& text() const { return m_text; }
    [[nodiscard]] bool isFallback() const { return m_fallback; }
    [[nodiscard]] const QString& scheme() const { return m_scheme; }
    [[nodiscard]] bool hasParameter() const { return m_parameterIndex >= 0; }
    /// The initialiser a parameter segment names ("initWithUserId:"), or empty.
    [[nodiscard]] const QString& parameterName() const { return m_parameterName; }

    /// The fallback matches everything; use it only after every other pattern failed.
    [[nodiscard]] std::optional<Match> match(const UrlParts& url) const;
    /// Both match exactly the same URLs (the same literals, the parameter in the same place).
    [[nodiscard]] bool hasSameShape(const UrlPattern& other) const;
    /// Of two patterns that match one URL, whether this one wins: at the first
    /// segment where they differ it has the literal and `other` the parameter.
    [[nodiscard]] bool isMoreSpecificThan(const UrlPattern& other) const;

private:
    UrlPattern() = default;
    [[nodiscard]] bool isParameterAt(qsizetype index) const { return index == m_parameterIndex; }

    QString m_text;
    QString m_scheme;
    QStringList m_segments;
    qsizetype m_parameterIndex = -1;
    QString m_parameterName;
    bool m_fallback = false;
};
