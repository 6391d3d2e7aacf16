// Where game code finds the sound output: the platform installs its device at start; until then (and
// in tests) the silent device answers.
#pragma once

#include "engine/audio/AudioDevice.h"

namespace engine {

class Audio {
public:
    static AudioDevice& Device();
    // Not owned; nullptr goes back to the silent device.
    static void SetDevice(AudioDevice* device);
};

}  // namespace engine
