// Sound output: one looping music player and one player for overlapping one-shot effects.
// Volumes are in [0, 1]; the mixer adds voices and clips, so keep music plus a few effects below 1.
#pragma once

#include "engine/audio/AudioClip.h"

namespace engine {

class AudioDevice {
public:
    virtual ~AudioDevice() = default;

    // Whether sound really comes out (false for the silent device).
    virtual bool IsAvailable() const = 0;

    // Starts `clip` from its beginning, looping, replacing whatever music played. False when the clip
    // cannot be loaded (the music stops either way).
    virtual bool PlayMusic(const AudioClip& clip) = 0;
    virtual void StopMusic() = 0;
    virtual void SetMusicVolume(float volume) = 0;
    virtual float MusicVolume() const = 0;
    virtual bool IsMusicPlaying() const = 0;
    // The clip last started with PlayMusic and not stopped since.
    virtual AudioClip CurrentMusic() const = 0;

    // Plays `clip` once over whatever else plays, at `volume` times the effects volume. When every voice
    // is busy the oldest effect is cut. False when the clip cannot be loaded.
    virtual bool PlayEffect(const AudioClip& clip, float volume) = 0;
    virtual void StopAllEffects() = 0;
    virtual void SetEffectsVolume(float volume) = 0;
    virtual float EffectsVolume() const = 0;
};

}  // namespace engine
