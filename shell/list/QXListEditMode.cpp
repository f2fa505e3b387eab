/*
 * Holds the edit flag and drives the screen's hooks: setEditing() updates the rows before placing
 * the button, so a button made then shows the new state; leave() updates only the rows.
 */
#include "shell/list/QXListEditMode.h"

#include "platform/kit/Timer.h"
#include "shell/style/QXBarButtonItem.h"

QXListEditMode::QXListEditMode(QObject* owner, Hooks hooks)
    : m_owner(owner)
    , m_hooks(std::move(hooks))
{ }

void QXListEditMode::setEditing(bool editing)
{
    if (editing == m_editing)
        return;
    apply(editing);
    m_hooks.placeButton();
    // The reload hook is copied into the lambda, so the delayed call does not go through this
    // object.
    if (!editing) {
        // The list as it now stands, once the button has settled.
        Timer::singleShot(kReloadAfterEditingMs, m_owner, [reload = m_hooks.reload] { reload(); });
    }
}

bool QXListEditMode::leave()
{
    if (!m_editing)
        return false;
    apply(false);
    return true;
}

QXBarButtonItem* QXListEditMode::barButton()
{
    return new QXBarButtonItem(
        m_editing ? QXBarButtonKindConfirm : QXBarButtonKindRemove, m_owner, [this] { toggle(); });
}

void QXListEditMode::apply(bool editing)
{
    m_editing = editing;
    m_hooks.show(editing);
}
