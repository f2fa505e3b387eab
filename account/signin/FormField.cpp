/*
 * Builds the shared text field of the account forms: frameless, with a clear button, focused only
 * by a click.
 */
#include "account/signin/FormField.h"

#include <QLineEdit>

QLineEdit* FormField::make(const QString& placeholder, QWidget* parent)
{
    auto* field = new QLineEdit(parent);
    field->setPlaceholderText(placeholder);
    field->setClearButtonEnabled(true);
    field->setFrame(false);
    field->setFocusPolicy(Qt::ClickFocus);
    return field;
}
