/*
 * Registers with AppMap a factory that builds a new square screen each time and ignores the id it
 * is given.
 */
#include "content/square/InstallSquare.h"

#include "content/square/QXSquareViewController.h"
#include "core/navigation/AppMap.h"

void installSquare()
{
    AppMap::map()->registerScreen(QStringLiteral("QXSquareViewController"),
        [](qint64) { return std::make_unique<QXSquareViewController>(); });
}
