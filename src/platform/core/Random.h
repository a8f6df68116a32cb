#pragma once
// The one random source of the game. Tests seed it to get the same run twice.
#include <cstdint>
#include <random>

namespace engine {

class Random {
public:
    explicit Random(std::uint32_t seed = 5489u) : gen_(seed) {}
    void seed(std::uint32_t s) { gen_.seed(s); }
    // Uniform in [0, 1].
    float value() { return std::uniform_real_distribution<float>(0.0f, 1.0f)(gen_); }
    // Uniform float in [min, max] (inclusive, like the game's authored ranges).
    float range(float min, float max) {
        if (max <= min) return min;
        return min + (max - min) * value();
    }
    // Uniform integer in [min, maxExclusive); min when the range is empty.
    int range(int min, int maxExclusive) {
        if (maxExclusive <= min) return min;
        return std::uniform_int_distribution<int>(min, maxExclusive - 1)(gen_);
    }
    std::mt19937& generator() { return gen_; }

    // The running engine's source.
    static Random& shared();

private:
    std::mt19937 gen_;
};

}  // namespace engine
