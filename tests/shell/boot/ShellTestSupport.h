// Scaffolding for the shell's manager tests: a scratch folder, log capture over both logs, and an
// audio device that records what it was asked to play.
#pragma once

#include "engine/audio/AudioDevice.h"
#include "engine/core/Log.h"
#include "shell/DebugLog.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace shelltest {

// A new empty folder under the system's temporary folder, removed with everything in it.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& Path() const { return m_path; }
    // Creates an empty file (and its folders) at `relative`.
    void Touch(std::string_view relative) const;
    void Write(std::string_view relative, std::string_view text) const;

private:
    std::filesystem::path m_path;
};

// Every line of the engine log and of the framework log written while it lives, as written.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& Lines() const { return m_lines; }
    int Count(std::string_view text) const;
    // Lines that are exactly `line`.
    int CountExact(std::string_view line) const;
    void Clear() { m_lines.clear(); }

private:
    std::vector<std::string> m_lines;
    int m_sink = -1;
    DebugLog::ScopedListener m_listener;
};

class RecordingAudioDevice final : public engine::AudioDevice {
public:
    struct Effect {
        std::string path;
        float volume;
    };
    std::vector<Effect> effects;
    std::vector<std::string> musicStarts;
    int musicStops = 0;

    bool IsAvailable() const override { return true; }
    bool PlayMusic(const engine::AudioClip& clip) override {
        musicStarts.push_back(clip.path);
        m_music = clip;
        return true;
    }
    void StopMusic() override {
        ++musicStops;
        m_music = {};
    }
    void SetMusicVolume(float) override {}
    float MusicVolume() const override { return 1.f; }
    bool IsMusicPlaying() const override { return !m_music.Empty(); }
    engine::AudioClip CurrentMusic() const override { return m_music; }
    bool PlayEffect(const engine::AudioClip& clip, float volume) override {
        effects.push_back({clip.path, volume});
        return true;
    }
    void StopAllEffects() override {}
    void SetEffectsVolume(float) override {}
    float EffectsVolume() const override { return 1.f; }

private:
    engine::AudioClip m_music;
};

}  // namespace shelltest
