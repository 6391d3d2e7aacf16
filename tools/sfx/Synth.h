// A tiny deterministic synthesizer for the game's sound effects and music loops: a few oscillators,
// envelopes and sweeps, mixed into 16-bit mono. The same recipe always gives the same samples.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sfx {

constexpr int kSampleRate = 22050;

enum class Wave { Sine, Square, Triangle, Saw, Noise };

struct Note {
    double start = 0.0;      // seconds
    double length = 0.1;     // seconds (envelope end)
    double freq = 440.0;     // Hz at the start
    double freqEnd = 0.0;    // Hz at the end (0 = no sweep)
    Wave wave = Wave::Sine;
    double volume = 0.5;
    double attack = 0.005;   // seconds
    double release = 0.05;   // seconds of fade at the end
    double vibratoHz = 0.0;
    double vibratoDepth = 0.0;  // fraction of the frequency
};

class Track {
public:
    explicit Track(double seconds) : m_samples(static_cast<size_t>(seconds * kSampleRate) + 1, 0.f) {}
    void Add(const Note& note);
    // Scales so the loudest sample sits at `peak` of full scale (so several effects over music stay
    // below clipping).
    void Normalize(float peak);
    std::vector<int16_t> Pcm() const;
    size_t size() const { return m_samples.size(); }

private:
    std::vector<float> m_samples;
    uint32_t m_noise = 0x12345678u;
};

bool WriteWav(const std::string& path, const std::vector<int16_t>& pcm);

}  // namespace sfx
