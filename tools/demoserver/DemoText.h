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

/// `text` without the characters that show nothing (zero-width spaces and joiners
/// between words, byte-order marks, direction marks and embeddings): two names that
/// fold alike look alike.
[[nodiscard]] QString folded(QStringView text);
/// The SQL expression that folds `column` as folded() does, for comparing stored names.
[[nodiscard]] QString foldedSql(const QString& column);

} // namespace DemoText
