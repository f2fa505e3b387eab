/*
 * Walks a widget's parents to the nearest Screen and casts it to ProfileActions. The search stops
 * at that first Screen, so a farther profile screen is never reached.
 */
#include "people/profile/ProfileActionsFinder.h"

#include "people/profile/ProfileActions.h"
#include "platform/kit/Screen.h"

ProfileActions* ProfileActionsFinder::forView(const QWidget* view)
{
    for (QWidget* up = view ? view->parentWidget() : nullptr; up; up = up->parentWidget()) {
        if (auto* screen = qobject_cast<Screen*>(up))
            return dynamic_cast<ProfileActions*>(screen);
    }
    return nullptr;
}
