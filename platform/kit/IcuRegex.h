#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <unicode/uversion.h>

U_NAMESPACE_BEGIN
class RegexPattern;
U_NAMESPACE_END

// An ICU regular expression compiled once and used on QStrings (UTF-16 in and out, so
// positions are QString indexes). An invalid pattern matches nothing and replaces nothing.
class IcuRegex final
{
public:
    enum Flag : unsigned {
        NoFlags = 0,
        CaseInsensitive = 1u << 0,
        MultiLine = 1u << 1,
        DotAll = 1u << 2,
    };

    struct Match
    {
        qsizetype start = 0;
        qsizetype length = 0;
        // Group 0 (the whole match) first, then each capture group; an unmatched group
        // is an empty text.
        QStringList groups;
    };

    explicit IcuRegex(const QString& pattern, unsigned flags = NoFlags);
    ~IcuRegex();
    IcuRegex(IcuRegex&& other) noexcept;
    IcuRegex& operator=(IcuRegex&& other) noexcept;
    IcuRegex(const IcuRegex&) = delete;
    IcuRegex& operator=(const IcuRegex&) = delete;

    [[nodiscard]] bool isValid() const { return m_pattern != nullptr; }
    [[nodiscard]] const QString& errorText() const { return m_error; }
    [[nodiscard]] const QString& pattern() const { return m_source; }

    // The whole text matches.
    [[nodiscard]] bool matches(const QString& text) const;
    // Some part of the text matches.
    [[nodiscard]] bool contains(const QString& text) const;
    // Every match, left to right, not overlapping.
    [[nodiscard]] QList<Match> findAll(const QString& text) const;
    // Every match replaced; "$1" in the replacement names a group, "\$" is a dollar.
    [[nodiscard]] QString replaceAll(const QString& text, const QString& replacement) const;

private:
    QString m_source;
    QString m_error;
    std::unique_ptr<icu::RegexPattern> m_pattern;
};
