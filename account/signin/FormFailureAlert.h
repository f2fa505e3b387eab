#pragma once

#include <QString>

class QObject;
class QWidget;

// Tells why a form's request failed: the caller's loading indicator gives way to a
// one-button alert ("确定"). When `focusAfter` is given, that field takes the focus
// (and the keyboard comes up) once the alert has left the screen, not before: the
// alert would take the focus away again.
namespace FormFailureAlert {

void show(const QObject* owner, const QString& title, const QString& message,
    QWidget* focusAfter = nullptr);

} // namespace FormFailureAlert
