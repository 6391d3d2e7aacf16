// A sound by resource path ("Audio/click.wav"); the audio device loads and caches it on first use.
#pragma once

#include <string>

namespace engine {

struct AudioClip {
    std::string path;

    bool Empty() const { return path.empty(); }
    friend bool operator==(const AudioClip&, const AudioClip&) = default;
};

}  // namespace engine
