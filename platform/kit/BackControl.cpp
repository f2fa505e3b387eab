/*
 * Marks a control with a boolean dynamic property; a null control is never marked and never
 * reported as marked.
 */
#include "platform/kit/BackControl.h"

#include <QVariant>
#include <QWidget>

namespace {

constexpr const char* kProperty = "duvBackControl";

} // namespace

void BackControl::mark(QWidget* control)
{
    if (control)
        control->setProperty(kProperty, true);
}

bool BackControl::isMarked(const QWidget* control)
{
    return control && control->property(kProperty).toBool();
}
