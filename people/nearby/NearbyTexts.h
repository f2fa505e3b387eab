#pragma once

#include "platform/framework/table/ModelError.h"

#include <QString>

// The words the nearby grid and list show over an empty or failed list.
namespace NearbyTexts {

[[nodiscard]] QString emptyTitle();
[[nodiscard]] QString emptySubtitle();
/// Says that the position is not known yet, else `fallback`.
[[nodiscard]] QString errorTitle(const ModelError& error, const QString& fallback);
[[nodiscard]] QString errorSubtitle(const ModelError& error, const QString& fallback);

} // namespace NearbyTexts
