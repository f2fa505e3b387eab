#pragma once

#include <QChar>
#include <QStringView>

// The platform's white-space set, what "spaces and tabs" means wherever a text is
// trimmed of them: the tab and every space separator (Unicode category Zs: the space,
// the no-break spaces, the em and thin spaces, the ideographic space a full-width input
// method types). Never a line break, and never a character merely drawn as nothing
// (a zero-width space is a format character).
namespace WhitespaceSet {

[[nodiscard]] inline bool contains(QChar c)
{
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

/// `text` without the white space at either end; line breaks there stay.
[[nodiscard]] inline QStringView trimmed(QStringView text)
{
    while (!text.isEmpty() && contains(text.front()))
        text = text.sliced(1);
    while (!text.isEmpty() && contains(text.back()))
        text.chop(1);
    return text;
}

} // namespace WhitespaceSet
