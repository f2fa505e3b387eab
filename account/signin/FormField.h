#pragma once

#include <QString>

class QLineEdit;
class QWidget;

// A text field of the account forms: placeholder, clear button while editing, no frame
// of its own (the grouped row is its frame). It takes the focus only when touched or
// asked to, never by itself when the form appears, so the keyboard stays down until the
// user starts typing.
namespace FormField {

[[nodiscard]] QLineEdit* make(const QString& placeholder, QWidget* parent);

} // namespace FormField
