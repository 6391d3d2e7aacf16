// The device used when sound cannot open (no sound card, no driver): the game goes on silently. It keeps
// the volumes and the music state so settings pages and "is music on" checks behave the same.
#pragma once

#include "engine/audio/AudioDevice.h"

namespace engine {

class NullAudioDevice final : public AudioDevice {
public:
    bool IsAvailable() const override { return false; }
    bool PlayMusic(const AudioClip& clip) override;
    void StopMusic() override;
    void SetMusicVolume(float volume) override;
    float MusicVolume() const override { return m_musicVolume; }
    bool IsMusicPlaying() const override { return !m_music.Empty(); }
    AudioClip CurrentMusic() const override { return m_music; }
    bool PlayEffect(const AudioClip& clip, float volume) override;
    void StopAllEffects() override {}
    void SetEffectsVolume(float volume) override;
    float EffectsVolume() const override { return m_effectsVolume; }

private:
    AudioClip m_music;
    float m_musicVolume = 1.f;
    float m_effectsVolume = 1.f;
};

}  // namespace engine
