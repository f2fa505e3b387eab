#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

class QXBarButtonItem;

// The edit mode of a list whose rows can be deleted, switched by a bar button (the
// remove look; the confirm look while editing). Leaving the mode by the button reloads
// the list kReloadAfterEditingMs later, once the button has settled; leave() drops it
// straight, without that reload (the screen goes, or reloads anyway). The screen keeps
// it as a member and says how to show the mode, place the button and reload.
class QXListEditMode final
{
public:
    static constexpr int kReloadAfterEditingMs = 250;

    struct Hooks
    {
        /// Makes the rows show (or hide) their delete controls.
        std::function<void(bool editing)> show;
        /// Puts the bar button (barButton()) where the screen wants it, or takes it away.
        std::function<void()> placeButton;
        /// Reloads the list.
        std::function<void()> reload;
    };

    /// `owner` anchors the button's action and the later reload.
    QXListEditMode(QObject* owner, Hooks hooks);

    [[nodiscard]] bool isEditing() const { return m_editing; }
    /// Enters or leaves the mode; leaving reloads the list kReloadAfterEditingMs later.
    void setEditing(bool editing);
    void toggle() { setEditing(!m_editing); }
    /// Out of the mode at once: no reload, the button as it is. false: it was not on.
    bool leave();
    /// A new bar button for the mode as it is now; a tap toggles it.
    [[nodiscard]] QXBarButtonItem* barButton();

private:
    void apply(bool editing);

    QPointer<QObject> m_owner;
    Hooks m_hooks;
    bool m_editing = false;
};
