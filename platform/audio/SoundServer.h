#pragma once

#include <QProcessEnvironment>

// Whether Qt Multimedia's audio backend has a sound server to reach. On Linux that
// backend is PulseAudio's client library (PipeWire answers on the same socket); with
// no server it says so on the console the first time anything asks Qt about audio
// devices. Looking for the server's socket first, without Qt Multimedia, keeps a
// machine without one quiet: it plays nothing and records nothing.
namespace SoundServer {

// Where the client library would connect, read from `environment` as it does:
// $PULSE_SERVER when set, else the user's runtime folder ($PULSE_RUNTIME_PATH,
// $XDG_RUNTIME_DIR/pulse, or the runtime links under the config folder when there is
// no runtime dir), then the system-wide instance. A server named by network address
// counts as there; it is not contacted. Elsewhere than Linux: always true.
[[nodiscard]] bool reachable(const QProcessEnvironment& environment);

} // namespace SoundServer
