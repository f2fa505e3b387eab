#pragma once

#include <QLatin1String>
#include <QString>

// Where the maps get their tiles: `--tiles URL` for one run, else the user-defaults
// setting "mapTileUrl" (a deployment's own tile server), else nowhere (the maps
// draw their plain ground). The template is an http or https URL in which "{z}",
// "{x}" and "{y}" stand for a standard XYZ tile's zoom, column and row.
//
// Journeys wait for a map's tiles with the driver command "maptiles [MS]": every map on
// the window shows all its tiles (default: within 10 s).
namespace MapTilesSetup {

inline constexpr QLatin1String kTileUrlKey { "mapTileUrl" };

/// The template in force; empty when neither names a usable one.
[[nodiscard]] QString tileUrlTemplate(const QString& launchOption, const QString& saved);
void install();

} // namespace MapTilesSetup
