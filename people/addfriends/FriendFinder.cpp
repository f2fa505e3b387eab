/*
 * Starting at the widget's parent, returns the first enclosing Screen as a FriendFinder. The
 * search stops there, giving null when that screen is not one.
 */
#include "people/addfriends/FriendFinder.h"

#include "platform/kit/Screen.h"

FriendFinder* FriendFinder::of(const QWidget* widget)
{
    for (QWidget* up = widget ? widget->parentWidget() : nullptr; up; up = up->parentWidget()) {
        if (auto* screen = qobject_cast<Screen*>(up))
            return dynamic_cast<FriendFinder*>(screen);
    }
    return nullptr;
}
