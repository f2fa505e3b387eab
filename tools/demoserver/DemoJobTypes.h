#pragma once

#include <QString>
#include <QStringList>

// The work types of the real information, in the order the app lists them: the app
// sends a work type's row ("realWork"), the server keeps and returns its name. The
// list is the app's own bundle file, read once.
namespace DemoJobTypes {

/// The bundle's "JobTypes.plist" under `resources`; empty when it cannot be read.
[[nodiscard]] QStringList read(const QString& resources);
/// The list of the source tree this server was built from.
[[nodiscard]] const QStringList& all();

} // namespace DemoJobTypes
