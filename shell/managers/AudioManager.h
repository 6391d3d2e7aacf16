// Background music and sound effects, by name. Sounds are the resources "Audio/" + name, cached by name
// once found. The player's switches "Music" and "SoundFx" (LocalSettings) are read at every call, so
// turning effects off silences the next effect; turning music off lets the current music play on until
// the next PlayMusic, which then stops it.
//
// A manager singleton used through static operations: the first call makes the manager if there is
// none (after the quit notification nothing plays).
#pragma once

#include "engine/audio/AudioClip.h"
#include "shell/Singleton.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class AudioManager : public Brisko::Singleton<AudioManager> {
public:
    static constexpr float DefaultVolume = 0.7f;

    // The cached sound, else the resource "Audio/" + name (cached when found). A missing sound logs
    // "audio not found: <name>" on every request and gives an empty clip; nothing is cached for it.
    static engine::AudioClip GetAudio(std::string_view name);
    static bool IsCached(std::string_view name);
    static void ClearCache();

    static void PlaySfx(std::string_view name, float volume = DefaultVolume);
    // Fired once over whatever plays, when "SoundFx" is on and the sound exists.
    static void PlaySfx(const engine::AudioClip& sound, float volume = DefaultVolume);
    // One of them, uniformly at random, at the default volume; nothing for an empty list.
    static void PlaySfx(const std::vector<std::string>& names);
    static void PlaySfx(const std::vector<engine::AudioClip>& sounds);

    // Starts `sound` from the beginning, looping ("bgm_main01" when it is empty); with "Music" off it
    // stops the music instead. The volume is not applied: music plays at the device's music volume.
    static void PlayMusic(const engine::AudioClip& sound = {}, float volume = 1.f);
    // Stops the music player if it holds a sound.
    static void StopMusic();
    // The sound the music player holds; empty before the first PlayMusic.
    static engine::AudioClip CurrentMusic();

    // The named effects, each once at the default volume.
    static void Click() { PlaySfx("ui_click"); }
    static void Dismiss() { PlaySfx("ui_dismiss"); }
    static void PlayGame() { PlaySfx("sparkle1"); }
    static void NewGame() { PlaySfx("put"); }
    static void Okay() { PlaySfx("okay"); }
    static void Wrong() { PlaySfx("wrong1"); }
    static void Bubbling() { PlaySfx("bubbling"); }
    static void Gem() { PlaySfx("gem"); }
    static void Coin() { PlaySfx("ui_coin"); }
    static void CollectCoin() { PlaySfx("ui_coin2"); }
    static void Swoosh() { PlaySfx("ui_swoosh"); }
    static void Hit() { PlaySfx("hit"); }
    static void Victory() { PlaySfx(std::vector<std::string>{"applaud1", "applaud2", "victory1", "victory2"}); }
    static void GameLose() { PlaySfx(std::vector<std::string>{"sigh1", "sigh2", "sigh3"}); }
    static void DigMine() { PlaySfx("click6"); }
    static void MarkMine() { PlaySfx("click5"); }
    static void DigAround() { PlaySfx("water_drop"); }
    static void FloodMine() { PlaySfx("water_drop"); }
    static void MineExplode() { PlaySfx("explode"); }
    static void PlayGo() { PlaySfx(std::vector<std::string>{"playgo1", "playgo2"}); }
    static void Show() { PlaySfx("show"); }
    static void GemShow() { PlaySfx("bubbling"); }
    static void CoinALot() { PlaySfx("coin_aLot"); }
    static void Jump() { PlaySfx("ui_jump"); }
    static void OpenChest() { PlaySfx("ui_openChest2"); }
    static void Pick() { PlaySfx("pick"); }
    static void PutPiece() { PlaySfx("put5"); }
    static void PutItem() { PlaySfx("put2"); }
    static void Cancel() { PlaySfx("cancel"); }
    static void Hammer() { PlaySfx("hammer3"); }
    static void Rocket() { PlaySfx("shoot1"); }
    static void Fireworks() { PlaySfx("fireworks"); }
    static void GameOver() { PlaySfx("game_over"); }
    static void Timer() { PlaySfx("heartbeat"); }
    static void PlayErase(int n) { PlaySfx("fx_combo" + std::to_string(n)); }

    void OnAwake() override;
    void Start() override;
    void OnDestroy() override;

private:
    // The music player: holds one sound and plays it looping (the device's music channel always
    // loops) from its beginning.
    struct MusicPlayer {
        engine::AudioClip clip;
        void Play() const;
        void Stop() const;
    };
    // Overlapping one-shots on the device's effects channel.
    struct EffectsPlayer {
        void PlayOneShot(const engine::AudioClip& clip, float volume) const;
    };

    // The players, making the manager when there is none; false when none can be made.
    static bool EnsurePlayers();

    // The manager whose object the players belong to.
    static inline const AudioManager* s_playersOwner = nullptr;
    static inline std::unique_ptr<MusicPlayer> m_music;
    static inline std::unique_ptr<EffectsPlayer> m_fx;
    static inline std::map<std::string, engine::AudioClip, std::less<>> m_cache;
};
