#include "engine/audio/NullAudioDevice.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
float ClampVolume(float v) { return std::isfinite(v) ? std::clamp(v, 0.f, 1.f) : 0.f; }
}  // namespace

bool NullAudioDevice::PlayMusic(const AudioClip& clip) {
    // "Playing" silently, so code that waits for the music to start does not wait forever.
    m_music = clip;
    return !clip.Empty();
}

void NullAudioDevice::StopMusic() { m_music = {}; }

void NullAudioDevice::SetMusicVolume(float volume) { m_musicVolume = ClampVolume(volume); }

bool NullAudioDevice::PlayEffect(const AudioClip& clip, float) { return !clip.Empty(); }

void NullAudioDevice::SetEffectsVolume(float volume) { m_effectsVolume = ClampVolume(volume); }

}  // namespace engine
