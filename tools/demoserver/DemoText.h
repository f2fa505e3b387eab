#pragma once

#include <QString>
#include <QStringView>

// What members write, as the server keeps it: only text, and names compared without
// the characters nobody sees.
namespace DemoText {

enum class Lines { One, Many };

/// Whether `text` is text to keep: whole UTF-16 (no surrogate alone), no control
/// character and no line or paragraph separator. `Lines::Many` allows the line breaks
/// and tabs the app's composer sends.
[[nodiscard]] bool isText(QStringView text, Lines lines);
/// `text` without the spaces and tabs at its ends, as the app's menu composer trims
/// before it sends: line breaks are text there, so a text of line breaks stays.
[[nodiscard]] QString trimmedBlanks(QStringView text);

/// Whether `text` shows anything: more than the characters folded() drops, the
/// joiners and blanks.
[[nodiscard]] bool showsSomething(QStringView text);
/// `text` without the characters that show nothing (the default-ignorable ones: zero-width
/// spaces, soft hyphens, byte-order marks, direction marks and embeddings, invisible
/// operators, variation selectors, tags; and the Hangul fillers): two names that fold
/// alike look alike. The zero-width joiner and non-joiner are kept, as they change how
/// emoji and some scripts are drawn.
[[nodiscard]] QString folded(QStringView text);
/// A LIKE pattern (escaped with a backslash) that every stored text folding as `text` does
/// matches, and few others: where to look before comparing folded().
[[nodiscard]] QString foldedLikePattern(QStringView text);

} // namespace DemoText
