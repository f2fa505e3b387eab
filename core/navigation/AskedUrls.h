#pragma once

#include <QString>
#include <QStringList>

// The app URLs the app was asked to open, whether a screen answered or not (a route
// whose screen is not part of the app opens nothing). Kept for scripts that drive the
// app: a tap can be checked by the URL it asked for. Queries are left out: they may
// carry secrets. Main thread only.
namespace AskedUrls {

void record(const QString& url);
/// Oldest first; at most the last kKept.
[[nodiscard]] const QStringList& all();
void clear();

inline constexpr int kKept = 200;

} // namespace AskedUrls
