#pragma once

#include "platform/kit/Button.h"

#include <QLineEdit>
#include <QPointer>
#include <QRect>

// A text field whose text, editing and placeholder area is one fixed rectangle
// (`fieldframe`, in the field's own coordinates) whatever the field's size, with the
// rounded-rectangle border and a clear button. Number and phone pads get a "完成"
// button on the bottom-left key of the window's keyboard while the field edits, so
// the member can put the pad away (those pads have no return key).
class QXRectedTextField final : public QLineEdit
{
    Q_OBJECT

public:
    enum KeyboardType {
        KeyboardTypeDefault = 0,
        KeyboardTypeNumberPad = 4,
        KeyboardTypePhonePad = 5,
        KeyboardTypeEmailAddress = 7,
    };

    /// Where the done button sits on the keyboard.
    static inline const QRect kDoneButtonFrame { 0, 163, 106, 53 };

    QXRectedTextField(const QRect& frame, const QRect& fieldframe, QWidget* parent = nullptr);
    ~QXRectedTextField() override;

    [[nodiscard]] QRect fieldframe() const { return m_fieldframe; }
    /// The text, editing and placeholder rectangles are all `fieldframe`.
    [[nodiscard]] QRect textRectForBounds(const QRect& bounds) const;
    [[nodiscard]] QRect editingRectForBounds(const QRect& bounds) const;
    [[nodiscard]] QRect placeholderRectForBounds(const QRect& bounds) const;

    [[nodiscard]] KeyboardType keyboardType() const { return m_keyboardType; }
    /// Number and phone pads also get the done button.
    void setKeyboardType(KeyboardType type);
    [[nodiscard]] Button* doneButton() const { return m_doneButton; }

    /// Puts the done button on the window's keyboard (number and phone pads only).
    void showDoneButtonOnKeyboard();
    void removeDoneButtonFromKeyboard();
    /// Gives up the keyboard.
    void doneAction();

    /// The text goes when editing begins.
    void setClearsOnBeginEditing(bool clears) { m_clearsOnBeginEditing = clears; }
    [[nodiscard]] bool clearsOnBeginEditing() const { return m_clearsOnBeginEditing; }

signals:
    void didBeginEditing();
    void didEndEditing();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void applyFieldframe();

    QRect m_fieldframe;
    KeyboardType m_keyboardType = KeyboardTypeDefault;
    QPointer<Button> m_doneButton;
    bool m_clearsOnBeginEditing = false;
};
