/*
 * Hands ModuleLoader the module name, its exported entry symbol and the failure message.
 */
#include "platform/audio/AudioModuleLoader.h"

#include "platform/audio/AudioModuleApi.h"
#include "platform/modules/ModuleLoader.h"

AudioModuleApi* AudioModuleLoader::module()
{
    return ModuleLoader::module<AudioModuleApi>(
        "duv-audio", DUV_AUDIO_MODULE_ENTRY, "sounds and recording are off");
}
