#include "platform/frame/Guid.h"

#include <sys/random.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <mutex>

namespace platform {

namespace {

std::mt19937_64 SeededEngine(const GuidGenerator::SeedSource& seedSource) {
    std::array<uint8_t, GuidGenerator::SEED_BYTES> bytes{};
    if (seedSource) seedSource(bytes);
    std::array<uint32_t, GuidGenerator::SEED_BYTES / 4> words{};
    for (size_t i = 0; i < words.size(); ++i) {
        for (size_t j = 0; j < 4; ++j) words[i] |= static_cast<uint32_t>(bytes[4 * i + j]) << (8 * j);
    }
    std::seed_seq sequence(words.begin(), words.end());
    return std::mt19937_64(sequence);
}

std::string FormatVersionFour(std::array<uint8_t, 16> bytes) {
    bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0F) | 0x40);  // version 4
    bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant

    static constexpr char kHex[] = "0123456789abcdef";
    std::string text;
    text.reserve(36);
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) text.push_back('-');
        text.push_back(kHex[bytes[i] >> 4]);
        text.push_back(kHex[bytes[i] & 0x0F]);
    }
    return text;
}

std::mutex s_mutex;

// A forked process starts with a copy of its parent's generator; it seeds
// its own, or parent and child would hand out the same identifiers.
GuidGenerator& ProcessGenerator() {
    static GuidGenerator generator;
    static pid_t seededIn = getpid();
    if (seededIn != getpid()) {
        generator = GuidGenerator();
        seededIn = getpid();
    }
    return generator;
}

}  // namespace

GuidGenerator::GuidGenerator() : GuidGenerator(SeedSource(&GuidGenerator::SystemSeed)) {}

GuidGenerator::GuidGenerator(const SeedSource& seedSource) : m_engine(SeededEngine(seedSource)) {}

void GuidGenerator::SystemSeed(std::span<uint8_t> seed) {
    // The kernel's generator directly: libcrypto's would first load its
    // providers and configuration, a large part of an offline start.
    size_t filled = 0;
    while (filled < seed.size()) {
        const ssize_t got = getrandom(seed.data() + filled, seed.size() - filled, 0);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        filled += static_cast<size_t>(got);
    }
    if (filled == seed.size()) return;
    // Without it, the standard library's source.
    std::random_device device;
    for (uint8_t& byte : seed) byte = static_cast<uint8_t>(device());
}

std::string GuidGenerator::NewGuid() {
    std::array<uint8_t, 16> bytes{};
    for (size_t i = 0; i < bytes.size(); i += 8) {
        const uint64_t word = NextUInt64();
        for (size_t j = 0; j < 8; ++j) bytes[i + j] = static_cast<uint8_t>(word >> (8 * j));
    }
    return FormatVersionFour(bytes);
}

uint64_t GuidGenerator::NextUInt64() { return m_engine(); }

std::string Guid::NewGuid() {
    std::lock_guard lock(s_mutex);
    return ProcessGenerator().NewGuid();
}

uint64_t Guid::NewUInt64() {
    std::lock_guard lock(s_mutex);
    return ProcessGenerator().NextUInt64();
}

}  // namespace platform
