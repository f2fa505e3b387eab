#include "people/editing/InstallEditing.h"

#include "core/navigation/AppMap.h"
#include "people/editing/ProfileUpdateViewController.h"

void installEditing()
{
    // By class name the form reloads nobody: the profile screen pushes it itself, with
    // itself to reload.
    AppMap::map()->registerScreen(QString(ProfileUpdateViewController::kClassName),
        [](qint64) { return std::make_unique<ProfileUpdateViewController>(nullptr); });
}
