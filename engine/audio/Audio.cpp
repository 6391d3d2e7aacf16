/*
 * Hands out the installed device, or a shared silent one that keeps its state between calls.
 */
#include "engine/audio/Audio.h"

#include "engine/audio/NullAudioDevice.h"

namespace engine {

namespace {
AudioDevice* g_device = nullptr;
}

AudioDevice& Audio::Device() {
    static NullAudioDevice silent;
    return g_device ? *g_device : silent;
}

void Audio::SetDevice(AudioDevice* device) { g_device = device; }

}  // namespace engine
