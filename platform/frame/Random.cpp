#include "platform/frame/Random.h"

#include <array>
#include <random>

namespace platform {

namespace {

// xorshift128: small, fast and fully determined by the seed.
struct Generator {
    Generator() { Seed(std::random_device{}()); }

    void Seed(uint32_t seed) {
        // The usual linear expansion of one word into four; never all zero.
        state[0] = seed;
        for (size_t i = 1; i < state.size(); ++i) {
            state[i] = 1812433253u * (state[i - 1] ^ (state[i - 1] >> 30)) + static_cast<uint32_t>(i);
        }
    }

    uint32_t Next() {
        uint32_t t = state[0] ^ (state[0] << 11);
        state[0] = state[1];
        state[1] = state[2];
        state[2] = state[3];
        state[3] = state[3] ^ (state[3] >> 19) ^ t ^ (t >> 8);
        return state[3];
    }

    std::array<uint32_t, 4> state{};
};

Generator& GetGenerator() {
    static Generator generator;
    return generator;
}

}  // namespace

void Random::InitState(uint32_t seed) { GetGenerator().Seed(seed); }

uint32_t Random::NextUInt() { return GetGenerator().Next(); }

float Random::Value() {
    constexpr uint32_t kSteps = (1u << 23) - 1u;
    return static_cast<float>(NextUInt() & kSteps) / static_cast<float>(kSteps);
}

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    const auto span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    // Multiply-shift maps 32 random bits onto the span without a modulo.
    const uint64_t offset = (static_cast<uint64_t>(NextUInt()) * span) >> 32;
    return static_cast<int>(static_cast<int64_t>(minInclusive) + static_cast<int64_t>(offset));
}

float Random::Range(float min, float max) { return min + (max - min) * Value(); }

}  // namespace platform
