// Sound through SDL_mixer: music streamed and looped, effects as loaded chunks on a pool of voices.
// Clips are resource paths resolved under the resources folder and cached after the first play.
#pragma once

#include "engine/audio/AudioDevice.h"

#include <map>
#include <string>

struct _Mix_Music;
struct Mix_Chunk;

namespace platform {

class SdlAudioDevice final : public engine::AudioDevice {
public:
    explicit SdlAudioDevice(std::string resourcesDir) : m_resourcesDir(std::move(resourcesDir)) {}
    ~SdlAudioDevice() override;
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    // Opens the audio subsystem and the mixer; false (with the reason in `error`) when there is no
    // usable device.
    bool Open(std::string& error);
    void Close();

    bool IsAvailable() const override { return m_open; }
    bool PlayMusic(const engine::AudioClip& clip) override;
    void StopMusic() override;
    void SetMusicVolume(float volume) override;
    float MusicVolume() const override { return m_musicVolume; }
    bool IsMusicPlaying() const override;
    engine::AudioClip CurrentMusic() const override { return m_current; }
    bool PlayEffect(const engine::AudioClip& clip, float volume) override;
    void StopAllEffects() override;
    void SetEffectsVolume(float volume) override;
    float EffectsVolume() const override { return m_effectsVolume; }

    static constexpr int kVoices = 16;

private:
    std::string Resolve(const std::string& path) const;

    std::string m_resourcesDir;
    bool m_open = false;
    std::map<std::string, _Mix_Music*> m_music;
    std::map<std::string, Mix_Chunk*> m_chunks;
    engine::AudioClip m_current;
    float m_musicVolume = 1.f;
    float m_effectsVolume = 1.f;
};

}  // namespace platform
