#pragma once

#include <QString>

class QObject;
class QWidget;
class ScreenDriver;

// The app's side of `duv --drive` and `duv --list-routes`: the script commands that
// need the route table, the strict driver a journey runs under, and the list of
// routes that open a screen in this build.
class AppDriving final
{
public:
    AppDriving() = delete;

    /// Adds "open URL" to the driver's commands: opens a route as a link inside the
    /// app would and waits for its screen to appear; fails when the URL opens nothing.
    static void installCommands();
    /// Runs the script at `path` on `window` in strict mode; the app exits with its
    /// result. Null when the file cannot be read.
    static ScreenDriver* startScript(const QString& path, QWidget* window, QObject* parent);
    /// Prints one line per route of the table whose screen class is registered:
    /// "PATTERN KIND CLASS" (kind push, shared or modal).
    static void printRoutes();
};
