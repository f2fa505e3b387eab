#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

// The keys of a window while an overlay that waits for an answer is up (an alert, a
// sheet): the overlay holds the focus, so typing reaches no field under it. When it
// goes, the focus goes to the field the app named meanwhile (a form that refuses its
// input names the field its message is about, often right after showing the alert),
// else back to the widget that had it before.
//
// Focus given to a widget of another overlay is left alone: that overlay handles it.
// Made by the overlay, as its child. Main thread only.
class OverlayFocus final : public QObject
{
    Q_OBJECT

public:
    explicit OverlayFocus(QWidget* overlay);

    /// The overlay is up: it takes the focus, and remembers who had it.
    void take();
    /// The overlay goes: it gives up the focus, to the field named while it was up or
    /// to the one that had it before (when still shown).
    void giveBack();

    /// Who gets the focus when the overlay goes, or null.
    [[nodiscard]] QWidget* nextFocus() const { return m_next; }

private:
    void onFocusChanged(QWidget* now);
    [[nodiscard]] bool liesUnder(const QWidget* widget) const;

    QWidget* m_overlay;
    QPointer<QWidget> m_next;
    bool m_holding = false;
};
