#pragma once

#include <QString>
#include <QStringView>

// What members write, as the server keeps it: only text, and names compared as they
// look.
namespace DemoText {

enum class Lines { One, Many };

/// Whether `text` is text to keep: whole UTF-16 (no surrogate alone), no control
/// character and no line or paragraph separator. `Lines::Many` allows the line breaks
/// and tabs the app's composer sends.
[[nodiscard]] bool isText(QStringView text, Lines lines);
/// `text` without the spaces and tabs at its ends (every space separator, a full-width
/// one too), as the app's menu composer trims before it sends: line breaks are text
/// there, so a text of line breaks stays.
[[nodiscard]] QString trimmedBlanks(QStringView text);

/// Whether `text` shows anything: more than blanks and the characters that are drawn
/// as nothing (the default-ignorable ones: zero-width spaces and joiners, soft hyphens,
/// byte-order marks, direction marks and embeddings, invisible operators, variation
/// selectors, tags; the Hangul fillers, the blank Braille pattern and the private-use
/// characters, which no font of ours draws).
[[nodiscard]] bool showsSomething(QStringView text);
/// Whether every character of `text` shows: one line of text without blanks or any of
/// the characters drawn as nothing. What an address is made of.
[[nodiscard]] bool showsEveryCharacter(QStringView text);

/// The form in which two names that look alike are one: without the characters drawn
/// as nothing, in NFKC_Casefold (compatibility forms, radicals, widths and cases as
/// their plain letters), blanks folded to one space, and then the skeleton of
/// Unicode's confusables (a katakana ロ as the hanzi 口). A zero-width joiner between
/// two emoji stays, as it draws them as one picture; elsewhere the joiners go.
[[nodiscard]] QString folded(QStringView text);

} // namespace DemoText
