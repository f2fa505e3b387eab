#pragma once

#include <QString>
#include <QUrl>

class QObject;
class UrlHandover;

// Links handed to the running app: the first start holds the data folder; a later
// start on it given `--open URL` passes the URL to this instance (through "duv.socket"
// in the data folder) and ends, and one without a URL just ends; here it goes to the application
// delegate as a URL from outside, which opens only the routes another program may open for a
// signed-in member.
//
// Journeys hand a URL over with the driver command "handover URL": a second start of
// this program on the same data folder, which must end having handed it over.
namespace UrlHandoverSetup {

/// The socket file of the data folder.
[[nodiscard]] QString socketPath();
/// Holds the data folder for this start until it ends; false when another instance
/// runs on it.
bool claimDataFolder();
/// Gives `url` to the instance running on this data folder, waiting a few seconds for
/// a busy one or one that does not listen yet; true when it took it.
bool handToRunningInstance(const QUrl& url);
/// Makes the receiver of later starts' links (owned by `owner`, not listening yet) and
/// registers the driver commands.
UrlHandover* install(QObject* owner);
/// Starts listening for later starts; a socket that cannot be made is logged.
void listen(UrlHandover* handover);

} // namespace UrlHandoverSetup
