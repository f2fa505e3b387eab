#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class QLineEdit;
class QWidget;

// Closes the keyboard when a finger lands on a bare part of a form screen: a touch on
// the screen (or anything in it) that is not a control, not inside a control or a
// table row, and not on a styled text or an image view makes the given fields give up
// the focus. Every touch still goes where it was going. Owned by the screen it
// watches.
class KeyboardCloser final : public QObject
{
    Q_OBJECT

public:
    KeyboardCloser(QWidget* screen, const QList<QLineEdit*>& fields);
    ~KeyboardCloser() override;

    /// Whether a touch on `widget` is left alone (it would close no keyboard).
    [[nodiscard]] static bool refusesTouchOn(const QWidget* widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> m_screen;
    QList<QPointer<QLineEdit>> m_fields;
};
