// Seedable random numbers. Pure rules take a RandomSource by reference; `Random` is the engine's
// shared source for scene code, reseeded by --seed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>
#include <utility>

namespace engine {

class RandomSource {
public:
    explicit RandomSource(uint64_t seed = 0x9E3779B97F4A7C15ull) { Seed(seed); }
    void Seed(uint64_t seed);
    uint64_t NextU64();
    // [0, 1)
    float Value();
    // [min, max) for ints (max <= min gives min); [min, max] for floats.
    int Range(int minInclusive, int maxExclusive);
    float Range(float minInclusive, float maxInclusive);

    template <class T>
    void Shuffle(std::vector<T>& v) {
        for (size_t i = v.size(); i > 1; --i) {
            size_t j = static_cast<size_t>(NextU64() % i);
            std::swap(v[i - 1], v[j]);
        }
    }

private:
    uint64_t m_s[4];
};

class Random {
public:
    static void InitState(uint64_t seed);
    static float value();
    static int Range(int minInclusive, int maxExclusive);
    static float Range(float minInclusive, float maxInclusive);
    static RandomSource& Source();
};

}  // namespace engine
