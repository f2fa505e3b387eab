/*
 * Shows the remaining count as text and switches between the normal and error styles when the
 * count crosses below zero. It starts at 0 in the normal style and lets mouse input pass through.
 */
#include "shell/compose/QXPostHintLabel.h"

QXPostHintLabel::QXPostHintLabel(QWidget* parent)
    : StyledView(parent)
{
    setStyleName(kNormalStyle);
    setText(QString::number(m_remaining));
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

QXPostHintLabel::~QXPostHintLabel() = default;

int QXPostHintLabel::remainingCharacters(const QString& text, int maxCharacters)
{
    // Example: a limit of 140 and a text of 142 UTF-16 units give -2.
    return maxCharacters - int(text.size());
}

void QXPostHintLabel::setRemaining(int remaining)
{
    m_remaining = remaining;
    const QString style = remaining < 0 ? QString(kErrorStyle) : QString(kNormalStyle);
    // The style is reapplied only when it changes, not on every keystroke.
    if (style != styleName())
        setStyleName(style);
    setText(QString::number(remaining));
}

void QXPostHintLabel::setRemainingFor(const QString& text, int maxCharacters)
{
    setRemaining(remainingCharacters(text, maxCharacters));
}
