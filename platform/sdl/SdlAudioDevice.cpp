/*
 * Plays music and effects through SDL_mixer, and does nothing but remember volumes while the
 * device is closed. A play call looks its clip up in a cache by path, resolves and loads the file
 * on the first request, then starts it. Music and effects have separate caches, and a null entry
 * in either one records a load that failed. Open must succeed before anything sounds, and Close
 * frees the cached data before it shuts the mixer down.
 */
#include "platform/sdl/SdlAudioDevice.h"

#include "platform/sdl/SdlLog.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace platform {

namespace {
constexpr const char* kAudioModule = "SdlAudio";

// NaN and both infinities become silence, since std::clamp would let a NaN through.
float ClampVolume(float v) { return std::isfinite(v) ? std::clamp(v, 0.f, 1.f) : 0.f; }
// Maps 0..1 to the mixer's 0..128, so 0.5 gives 64.
int MixVolume(float v) { return static_cast<int>(std::lround(ClampVolume(v) * MIX_MAX_VOLUME)); }
}  // namespace

SdlAudioDevice::~SdlAudioDevice() { Close(); }

bool SdlAudioDevice::Open(std::string& error) {
    if (m_open) return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = std::string("no audio driver: ") + SDL_GetError();
        return false;
    }
    Mix_Init(MIX_INIT_OGG);  // WAV needs nothing; OGG is optional
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        // Undoes the earlier steps in reverse, so a failed Open leaves nothing initialised and can
        // be tried again.
        error = std::string("Mix_OpenAudio failed: ") + Mix_GetError();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Mix_AllocateChannels(kVoices);
    // A volume set before the device was open takes effect here.
    Mix_VolumeMusic(MixVolume(m_musicVolume));
    m_open = true;
    return true;
}

void SdlAudioDevice::Close() {
    if (!m_open) return;
    // Playback stops first, then the loaded data is freed, and only then does the mixer close.
    Mix_HaltMusic();
    Mix_HaltChannel(-1);
    for (auto& [path, music] : m_music)
        if (music) Mix_FreeMusic(music);
    for (auto& [path, chunk] : m_chunks)
        if (chunk) Mix_FreeChunk(chunk);
    m_music.clear();
    m_chunks.clear();
    m_current = {};
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    m_open = false;
}

// Turns "music/a" into the first regular file among that path under the resources folder, then
// with ".ogg", then with ".wav". If none exists the joined path is returned, so the load fails and
// the warning names it.
std::string SdlAudioDevice::Resolve(const std::string& path) const {
    namespace fs = std::filesystem;
    fs::path p(path);
    if (p.is_absolute() || m_resourcesDir.empty()) return path;
    std::error_code ec;
    fs::path under = fs::path(m_resourcesDir) / p;
    if (fs::is_regular_file(under, ec)) return under.string();
    if (!p.has_extension()) {
        for (const char* ext : {".ogg", ".wav"}) {
            fs::path withExt(under.string() + ext);
            if (fs::is_regular_file(withExt, ec)) return withExt.string();
        }
    }
    return under.string();
}

// The old music stops first, so a clip that cannot play leaves silence and an empty current clip.
bool SdlAudioDevice::PlayMusic(const engine::AudioClip& clip) {
    StopMusic();
    if (!m_open || clip.Empty()) return false;
    auto it = m_music.find(clip.path);
    if (it == m_music.end()) {
        std::string file = Resolve(clip.path);
        Mix_Music* music = Mix_LoadMUS(file.c_str());
        if (!music) LogWarningOnce(kAudioModule, clip.path, "cannot load music " + file + ": " + Mix_GetError());
        // Null is stored too, so a broken file is not read again until Close clears the cache.
        it = m_music.emplace(clip.path, music).first;
    }
    if (!it->second) return false;
    if (Mix_PlayMusic(it->second, -1) != 0) {
        LogWarningOnce(kAudioModule, "playmusic", std::string("cannot play music: ") + Mix_GetError());
        return false;
    }
    Mix_VolumeMusic(MixVolume(m_musicVolume));
    m_current = clip;
    return true;
}

void SdlAudioDevice::StopMusic() {
    if (m_open) Mix_HaltMusic();
    m_current = {};
}

void SdlAudioDevice::SetMusicVolume(float volume) {
    m_musicVolume = ClampVolume(volume);
    if (m_open) Mix_VolumeMusic(MixVolume(m_musicVolume));
}

bool SdlAudioDevice::IsMusicPlaying() const { return m_open && !m_current.Empty() && Mix_PlayingMusic() != 0; }

bool SdlAudioDevice::PlayEffect(const engine::AudioClip& clip, float volume) {
    if (!m_open || clip.Empty()) return false;
    auto it = m_chunks.find(clip.path);
    if (it == m_chunks.end()) {
        std::string file = Resolve(clip.path);
        Mix_Chunk* chunk = Mix_LoadWAV(file.c_str());
        if (!chunk) LogWarningOnce(kAudioModule, clip.path, "cannot load sound " + file + ": " + Mix_GetError());
        it = m_chunks.emplace(clip.path, chunk).first;
    }
    if (!it->second) return false;
    // Pick the voice first so its volume is set before the first sample is mixed.
    int voice = -1;
    for (int i = 0; i < kVoices; ++i) {
        if (!Mix_Playing(i)) {
            voice = i;
            break;
        }
    }
    // With all 16 voices busy, the one started longest ago is cut off.
    if (voice < 0) {
        voice = Mix_GroupOldest(-1);
        if (voice < 0) voice = 0;
        Mix_HaltChannel(voice);
    }
    // The two volumes multiply: 0.5 and 0.5 give 0.25, which is 32 of 128.
    Mix_Volume(voice, MixVolume(ClampVolume(volume) * m_effectsVolume));
    return Mix_PlayChannel(voice, it->second, 0) >= 0;
}

void SdlAudioDevice::StopAllEffects() {
    if (m_open) Mix_HaltChannel(-1);
}

// Applies to effects started later; voices already sounding keep their volume.
void SdlAudioDevice::SetEffectsVolume(float volume) { m_effectsVolume = ClampVolume(volume); }

}  // namespace platform
