/*
 * Turns sound names into clips and passes them to the audio device through two players held in
 * statics. Every PlaySfx overload ends in the one taking a clip, where the sound switch and the
 * empty clip are checked. The players come and go with the manager that owns them, while the name
 * cache is independent and lasts until ClearCache.
 */
#include "shell/managers/AudioManager.h"

#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/resources/Resources.h"
#include "persistence/LocalSettings.h"

engine::AudioClip AudioManager::GetAudio(std::string_view name) {
    if (auto it = m_cache.find(name); it != m_cache.end()) return it->second;
    const std::string path = "Audio/" + std::string(name);
    if (engine::Resources::AudioClip(path).Empty()) {
        engine::Log::Warning("audio not found: " + std::string(name));
        return {};
    }
    engine::AudioClip clip{path};
    m_cache.emplace(std::string(name), clip);
    return clip;
}

bool AudioManager::IsCached(std::string_view name) { return m_cache.find(name) != m_cache.end(); }

void AudioManager::ClearCache() { m_cache.clear(); }

// The lookup runs before the switch is read, so even with effects off a sound is cached, or logged
// when missing.
void AudioManager::PlaySfx(std::string_view name, float volume) { PlaySfx(GetAudio(name), volume); }

void AudioManager::PlaySfx(const engine::AudioClip& sound, float volume) {
    if (!LocalSettings::SoundFx() || sound.Empty()) return;
    if (EnsurePlayers()) m_fx->PlayOneShot(sound, volume);
}

void AudioManager::PlaySfx(const std::vector<std::string>& names) {
    if (names.empty()) return;
    // Relies on Range leaving out its upper bound: with three names the valid indices are 0 to 2.
    PlaySfx(names[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(names.size())))], DefaultVolume);
}

void AudioManager::PlaySfx(const std::vector<engine::AudioClip>& sounds) {
    if (sounds.empty()) return;
    PlaySfx(sounds[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(sounds.size())))], DefaultVolume);
}

void AudioManager::PlayMusic(const engine::AudioClip& sound, float /*volume*/) {
    // An empty argument falls back to the default track, which may itself be missing; the player
    // then receives an empty clip and stops the device's music.
    engine::AudioClip music = sound.Empty() ? GetAudio("bgm_main01") : sound;
    if (!LocalSettings::Music()) {
        StopMusic();
        return;
    }
    if (!EnsurePlayers()) return;
    m_music->clip = music;
    m_music->Play();
}

void AudioManager::StopMusic() {
    // The clip stays in the player after stopping, so CurrentMusic still reports the last track.
    if (m_music && !m_music->clip.Empty()) m_music->Stop();
}

engine::AudioClip AudioManager::CurrentMusic() { return m_music ? m_music->clip : engine::AudioClip{}; }

void AudioManager::OnAwake() {
    s_playersOwner = this;
    m_music = std::make_unique<MusicPlayer>();
    m_fx = std::make_unique<EffectsPlayer>();
}

void AudioManager::Start() { PlaySfx("start1", DefaultVolume); }

void AudioManager::OnDestroy() {
    // A duplicate that was turned away never owned the players.
    if (s_playersOwner != this) return;
    s_playersOwner = nullptr;
    m_music.reset();
    m_fx.reset();
}

bool AudioManager::EnsurePlayers() {
    // Called for its side effect: making the manager runs OnAwake, which fills both players. If no
    // manager can be made they stay null, and callers skip playback.
    if (!m_fx) Instance();
    return m_fx && m_music;
}

void AudioManager::MusicPlayer::Play() const {
    // A clip the device cannot load leaves the music stopped.
    if (clip.Empty()) {
        engine::Audio::Device().StopMusic();
        return;
    }
    engine::Audio::Device().PlayMusic(clip);
}

void AudioManager::MusicPlayer::Stop() const { engine::Audio::Device().StopMusic(); }

void AudioManager::EffectsPlayer::PlayOneShot(const engine::AudioClip& clip, float volume) const {
    engine::Audio::Device().PlayEffect(clip, volume);
}
