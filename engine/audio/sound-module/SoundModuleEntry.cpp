// The entry of the sound module (the mixer backend with SDL_mixer and its codecs' libraries), which the
// desktop program loads when it opens the audio device.
#include "engine/audio/mixer/SdlAudio.h"
#include "engine/audio/module/SoundModule.h"
#include "engine/resources/module/ModuleExport.h"

TORVEK_MODULE_EXPORT_INTERFACE

extern "C" engine::Audio* torvek_sound_open(engine::Files* files) {
    return files ? engine::SdlAudio::open(*files).release() : nullptr;
}
