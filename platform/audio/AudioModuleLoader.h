#pragma once

class AudioModuleApi;

// Loads the audio module on first use: next to the executable, else where the build
// put it. Null (and said once in the log) when it cannot be loaded: the app then
// stays silent and records nothing, as on a machine without an audio device.
namespace AudioModuleLoader {
[[nodiscard]] AudioModuleApi* module();
} // namespace AudioModuleLoader
