/*
 * Maps each pane slot to a factory in a process-wide table; createPane() builds the slot's pane,
 * checks that it adopts QXPostControllerDelegate and links it to its compose screen.
 */
#include "publishing/compose/QXPostPaneRegistry.h"

#include "platform/kit/Screen.h"
#include "publishing/compose/QXPostControllerDelegate.h"

#include <QHash>
#include <QtGlobal>

namespace {

QHash<int, QXPostPaneRegistry::Factory>& factories()
{
    static QHash<int, QXPostPaneRegistry::Factory> table;
    return table;
}

} // namespace

void QXPostPaneRegistry::registerPane(QXPostPane pane, Factory factory)
{
    if (pane == QXPostPaneVoice || !factory)
        return; // the voice tab has no pane
    // Inserting again for the same slot replaces the earlier factory.
    factories().insert(pane, std::move(factory));
}

void QXPostPaneRegistry::unregisterPane(QXPostPane pane)
{
    factories().remove(pane);
}

bool QXPostPaneRegistry::hasPane(QXPostPane pane)
{
    return factories().contains(pane);
}

std::unique_ptr<Screen> QXPostPaneRegistry::createPane(
    QXPostPane pane, QXPostController* controller)
{
    const auto it = factories().constFind(pane);
    if (it == factories().constEnd())
        return nullptr;
    std::unique_ptr<Screen> screen = (*it)(controller);
    // A factory may return null, which is handed on as null; a non-null Screen without the pane
    // interface is destroyed with its unique_ptr, so the slot acts as empty.
    if (screen && !dynamic_cast<QXPostControllerDelegate*>(screen.get())) {
        qWarning("A pane registered for slot %d does not adopt the pane interface", int(pane));
        return nullptr;
    }
    // The back link is set before the caller gets the pane, so postController() is valid from the
    // start.
    if (auto* delegate = dynamic_cast<QXPostControllerDelegate*>(screen.get()))
        delegate->setPostController(controller);
    return screen;
}
