/*
 * Expands a 64-bit seed into 256 bits of state and derives floats and ranges from it. Each NextU64
 * call advances that state, so adding or reordering draws changes what a seed yields afterwards.
 * Random forwards to one shared source.
 */
#include "engine/core/Random.h"

namespace engine {

namespace {
uint64_t SplitMix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
}  // namespace

void RandomSource::Seed(uint64_t seed) {
    for (auto& s : m_s) s = SplitMix(seed);
}

// xoshiro256**: small, fast and the same on every platform, so a seed reproduces a run anywhere.
uint64_t RandomSource::NextU64() {
    uint64_t result = Rotl(m_s[1] * 5, 7) * 9;
    uint64_t t = m_s[1] << 17;
    m_s[2] ^= m_s[0];
    m_s[3] ^= m_s[1];
    m_s[1] ^= m_s[2];
    m_s[0] ^= m_s[3];
    m_s[2] ^= t;
    m_s[3] = Rotl(m_s[3], 45);
    return result;
}

// The top 24 bits fit a float exactly, so the largest result is 1 - 2^-24 and never rounds up to
// 1.
float RandomSource::Value() { return static_cast<float>(NextU64() >> 40) / static_cast<float>(1ull << 24); }

int RandomSource::Range(int minInclusive, int maxExclusive) {
    // An empty range returns without drawing, leaving the sequence where it was.
    if (maxExclusive <= minInclusive) return minInclusive;
    // Widened first, as max - min can overflow int. Range(3, 7) has span 4, so a draw of 10 gives
    // 3 + 2 = 5.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    return static_cast<int>(minInclusive + static_cast<int64_t>(NextU64() % span));
}

float RandomSource::Range(float minInclusive, float maxInclusive) {
    // Dividing by 2^53 - 1 rather than 2^53 lets u reach exactly 1.
    double u = static_cast<double>(NextU64() >> 11) / static_cast<double>((1ull << 53) - 1);
    return static_cast<float>(minInclusive + (maxInclusive - minInclusive) * u);
}

RandomSource& Random::Source() {
    static RandomSource source;
    return source;
}
void Random::InitState(uint64_t seed) { Source().Seed(seed); }
float Random::value() { return Source().Value(); }
int Random::Range(int minInclusive, int maxExclusive) { return Source().Range(minInclusive, maxExclusive); }
float Random::Range(float minInclusive, float maxInclusive) { return Source().Range(minInclusive, maxInclusive); }

}  // namespace engine
