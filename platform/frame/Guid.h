// Random (version 4) identifiers. They come from a generator of their own,
// seeded from the operating system's randomness, never from the seedable
// game random: game code reseeds that one for repeatable scenery, which
// must not make every device hand out the same analytics keys.
#pragma once

#include <cstdint>
#include <functional>
#include <random>
#include <span>
#include <string>

namespace platform {

class GuidGenerator {
public:
    // The bytes a seed is made of.
    static constexpr size_t SEED_BYTES = 32;
    // Fills its argument with seed bytes.
    using SeedSource = std::function<void(std::span<uint8_t> seed)>;

    // Seeded from the operating system's randomness.
    GuidGenerator();
    // Seeded from the given source; tests script it to repeat a sequence.
    explicit GuidGenerator(const SeedSource& seedSource);

    // Lower-case "xxxxxxxx-xxxx-4xxx-yxxx-xxxxxxxxxxxx", y one of 8, 9, a, b.
    std::string NewGuid();
    uint64_t NextUInt64();

private:
    static void SystemSeed(std::span<uint8_t> seed);

    std::mt19937_64 m_engine;
};

class Guid {
public:
    // From the process's own generator, seeded from the system at first use.
    // Thread-safe.
    static std::string NewGuid();
    // 64 random bits from the same generator.
    static uint64_t NewUInt64();
};

}  // namespace platform
