/*
 * Turns notes into samples and samples into a WAV file. Add mixes each note into one float buffer,
 * so notes may overlap and their sum may pass full scale. Normalize rescales the whole buffer, so
 * a note added after it would miss the scaling. Pcm rounds a copy to 16 bits for WriteWav.
 */
#include "tools/sfx/Synth.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace sfx {

void Track::Add(const Note& n) {
    const double kTau = 6.283185307179586;
    size_t first = static_cast<size_t>(n.start * kSampleRate);
    size_t count = static_cast<size_t>(n.length * kSampleRate);
    // Counted in cycles and summed sample by sample, so a sweep or vibrato bends the pitch without
    // a jump in the wave.
    double phase = 0.0;
    for (size_t i = 0; i < count && first + i < m_samples.size(); ++i) {
        double t = static_cast<double>(i) / kSampleRate;
        double p = n.length > 0 ? t / n.length : 1.0;
        // The sweep moves by equal ratios in equal times: 440 to 880 Hz passes about 622 Hz
        // halfway.
        double f = n.freqEnd > 0 ? n.freq * std::pow(n.freqEnd / n.freq, p) : n.freq;
        if (n.vibratoHz > 0) f *= 1.0 + n.vibratoDepth * std::sin(kTau * n.vibratoHz * t);
        phase += f / kSampleRate;
        phase -= std::floor(phase);
        double s = 0.0;
        switch (n.wave) {
            case Wave::Sine: s = std::sin(kTau * phase); break;
            case Wave::Square: s = phase < 0.5 ? 0.6 : -0.6; break;
            case Wave::Triangle: s = 4.0 * std::fabs(phase - 0.5) - 1.0; break;
            case Wave::Saw: s = 2.0 * phase - 1.0; break;
            case Wave::Noise:
                // The state belongs to the track and wraps at 32 bits, so noise depends on the
                // order of Add calls. Its top 24 bits map to -1 up to just under 1.
                m_noise = m_noise * 1664525u + 1013904223u;
                s = static_cast<double>(m_noise >> 8) / static_cast<double>(1u << 23) - 1.0;
                break;
        }
        double env = 1.0;
        // With a zero attack this test fails, so nothing divides by zero.
        if (t < n.attack) env = t / n.attack;
        double left = n.length - t;
        if (left < n.release) env *= std::max(0.0, left / n.release);
        m_samples[first + i] += static_cast<float>(s * env * n.volume);
    }
}

void Track::Normalize(float peak) {
    float max = 0.f;
    for (float s : m_samples) max = std::max(max, std::fabs(s));
    // A silent track has no peak to divide by and stays as it is.
    if (max <= 0.f) return;
    float k = peak / max;
    for (float& s : m_samples) s *= k;
}

std::vector<int16_t> Track::Pcm() const {
    std::vector<int16_t> out(m_samples.size());
    for (size_t i = 0; i < m_samples.size(); ++i) {
        float s = std::clamp(m_samples[i], -1.f, 1.f);
        out[i] = static_cast<int16_t>(std::lround(s * 32767.f));
    }
    return out;
}

namespace {
void Put32(std::FILE* f, uint32_t v) {
    // Low byte first whatever the host's order: 22050 is written as 22 56 00 00 in hex.
    unsigned char b[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                          static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
    std::fwrite(b, 1, 4, f);
}
void Put16(std::FILE* f, uint16_t v) {
    unsigned char b[2] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8)};
    std::fwrite(b, 1, 2, f);
}
}  // namespace

bool WriteWav(const std::string& path, const std::vector<int16_t>& pcm) {
    std::string tmp = path + ".tmp";
    std::FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) return false;
    uint32_t dataBytes = static_cast<uint32_t>(pcm.size() * 2);
    std::fwrite("RIFF", 1, 4, f);
    // The RIFF size leaves out the first 8 bytes of the file: 44 header bytes less 8 is 36.
    Put32(f, 36 + dataBytes);
    std::fwrite("WAVEfmt ", 1, 8, f);
    Put32(f, 16);
    Put16(f, 1);  // PCM
    Put16(f, 1);  // mono
    Put32(f, kSampleRate);
    Put32(f, kSampleRate * 2);
    Put16(f, 2);
    Put16(f, 16);
    std::fwrite("data", 1, 4, f);
    Put32(f, dataBytes);
    for (int16_t s : pcm) Put16(f, static_cast<uint16_t>(s));
    bool ok = std::fclose(f) == 0;
    if (!ok || std::rename(tmp.c_str(), path.c_str()) != 0) {
        std::remove(tmp.c_str());
        return false;
    }
    return true;
}

}  // namespace sfx
