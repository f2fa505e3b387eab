/*
 * Chooses the map tile URL template at install and, when there is one, hands it to MapView as the
 * default together with the shared tile loader. It also registers the "maptiles" driver command.
 * That command polls the driver's window until each visible map reports its visible tiles loaded,
 * or fails when the limit passes. The failure says whether there was no map or the tiles were too
 * slow.
 */
#include "app/MapTilesSetup.h"

#include "core/app/LaunchOptions.h"
#include "platform/kit/MapView.h"
#include "platform/kit/ScreenDriver.h"
#include "platform/services/MapTileLoader.h"
#include "platform/store/UserDefaults.h"

#include <QDebug>
#include <QPointer>
#include <algorithm>

namespace {

constexpr int kDefaultWaitMs = 10000;

QList<MapView*> mapsOnWindow(QWidget* window)
{
    QList<MapView*> shown;
    if (!window)
        return shown;
    // Only maps that are visible and have some on-screen region count, so a hidden or fully
    // covered map does not hold up the wait.
    for (MapView* map : window->findChildren<MapView*>()) {
        if (map->isVisible() && !map->visibleRegion().isEmpty())
            shown.append(map);
    }
    return shown;
}

// "maptiles [MS]": waits until every map on the window shows all its tiles.
void waitForMapTiles(
    ScreenDriver& driver, const ScreenDriver::CommandLine& line, ScreenDriver::Done done)
{
    bool ok = true;
    // With no argument the limit is 10000 ms. A non-number, zero, a negative value or a second
    // argument gives the usage error.
    const int limitMs = line.args.isEmpty() ? kDefaultWaitMs : line.args.first().toInt(&ok);
    if (!ok || limitMs <= 0 || line.args.size() > 1) {
        done(DriverResult::failure(QStringLiteral("usage: maptiles [MS]")));
        return;
    }
    // With no template set, the command fails at once instead of polling until the limit.
    if (MapView::defaultTileUrlTemplate().isEmpty()) {
        done(DriverResult::failure(QStringLiteral("maptiles: no tile URL is set (--tiles)")));
        return;
    }
    // The window is held by QPointer, so if it is destroyed during the wait, the condition and the
    // result see null and find no maps.
    const QPointer<QWidget> window = driver.window();
    ScreenDriver::pollUntil(
        &driver,
        [window] {
            const QList<MapView*> maps = mapsOnWindow(window);
            // An empty list counts as not loaded, so the wait goes on until a map appears or the
            // limit passes.
            return !maps.isEmpty() && std::all_of(maps.begin(), maps.end(), [](const MapView* map) {
                return map->visibleTilesLoaded();
            });
        },
        limitMs,
        [window, limitMs, done](bool loaded) {
            if (loaded) {
                done(DriverResult::success());
                return;
            }
            // The maps are looked up again here so the message can tell apart "no map at all" from
            // "tiles still missing".
            done(DriverResult::failure(mapsOnWindow(window).isEmpty()
                    ? QStringLiteral("maptiles: no map on the window")
                    : QStringLiteral("maptiles: the tiles did not all come within %1 ms")
                          .arg(limitMs)));
        });
}

} // namespace

QString MapTilesSetup::tileUrlTemplate(const QString& launchOption, const QString& saved)
{
    // The option was checked when it was read.
    if (!launchOption.isEmpty())
        return launchOption;
    // The saved setting is trimmed and validated here. A malformed one is logged and gives an
    // empty template, which leaves the maps without tiles.
    const QString trimmed = saved.trimmed();
    if (trimmed.isEmpty())
        return {};
    if (!MapView::isTileUrlTemplate(trimmed)) {
        qWarning("maps: the setting \"mapTileUrl\" is no http(s) URL with {z}, {x} and {y}; "
                 "the maps show no tiles");
        return {};
    }
    return trimmed;
}

void MapTilesSetup::install()
{
    const QString urlTemplate = tileUrlTemplate(LaunchOptions::current().tileUrlTemplate,
        UserDefaults::standard().stringValue(kTileUrlKey));
    // With an empty template nothing is set on MapView; the command is still registered, and it
    // then fails with its no-URL message.
    if (!urlTemplate.isEmpty())
        MapView::setDefaultTiles(urlTemplate, &MapTileLoader::shared());
    ScreenDriver::registerCommand(QStringLiteral("maptiles"), waitForMapTiles);
}
