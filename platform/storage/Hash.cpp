#include "platform/storage/Hash.h"

#include <openssl/evp.h>

#include <algorithm>
#include <bit>
#include <stdexcept>

namespace platform {

namespace {

template <size_t N>
std::string_view AsText(const std::array<uint8_t, N>& bytes) {
    return std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// SHA-256 (FIPS 180-4) of our own: the signing key's MAC is taken at every
// start-up, and libcrypto's would first load its providers and configuration,
// which costs more than the rest of an offline start.
class Sha256 {
public:
    static constexpr size_t BLOCK = 64;

    void Update(std::string_view data) {
        m_length += data.size();
        if (m_buffered > 0) {
            const size_t taken = std::min(BLOCK - m_buffered, data.size());
            std::copy_n(data.begin(), taken, m_buffer.begin() + static_cast<std::ptrdiff_t>(m_buffered));
            m_buffered += taken;
            data.remove_prefix(taken);
            if (m_buffered < BLOCK) return;
            Compress(m_buffer.data());
            m_buffered = 0;
        }
        for (; data.size() >= BLOCK; data.remove_prefix(BLOCK)) {
            Compress(reinterpret_cast<const uint8_t*>(data.data()));
        }
        std::copy(data.begin(), data.end(), m_buffer.begin());
        m_buffered = data.size();
    }

    Hash::Sha256Digest Finish() {
        const uint64_t bits = m_length * 8;
        // 0x80, zeros up to 56 bytes into a block, then the bit length.
        std::array<uint8_t, BLOCK + 8> padding{};
        padding[0] = 0x80;
        const size_t zeros = (m_buffered < 56 ? 56 : 120) - m_buffered;
        for (size_t i = 0; i < 8; ++i) padding[zeros + i] = static_cast<uint8_t>(bits >> (56 - 8 * i));
        Update(std::string_view(reinterpret_cast<const char*>(padding.data()), zeros + 8));
        Hash::Sha256Digest digest{};
        for (size_t i = 0; i < 8; ++i) {
            for (size_t j = 0; j < 4; ++j) digest[4 * i + j] = static_cast<uint8_t>(m_state[i] >> (24 - 8 * j));
        }
        return digest;
    }

private:
    static constexpr std::array<uint32_t, 64> K = {
        0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
        0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
        0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
        0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
        0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
        0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
        0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
        0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2,
    };

    void Compress(const uint8_t* block) {
        std::array<uint32_t, 64> w{};
        for (size_t i = 0; i < 16; ++i) {
            w[i] = (uint32_t{block[4 * i]} << 24) | (uint32_t{block[4 * i + 1]} << 16) |
                   (uint32_t{block[4 * i + 2]} << 8) | uint32_t{block[4 * i + 3]};
        }
        for (size_t i = 16; i < 64; ++i) {
            const uint32_t s0 = std::rotr(w[i - 15], 7) ^ std::rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
            const uint32_t s1 = std::rotr(w[i - 2], 17) ^ std::rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
            w[i] = w[i - 16] + s0 + w[i - 7] + s1;
        }
        std::array<uint32_t, 8> v = m_state;
        for (size_t i = 0; i < 64; ++i) {
            const uint32_t s1 = std::rotr(v[4], 6) ^ std::rotr(v[4], 11) ^ std::rotr(v[4], 25);
            const uint32_t choice = (v[4] & v[5]) ^ (~v[4] & v[6]);
            const uint32_t t1 = v[7] + s1 + choice + K[i] + w[i];
            const uint32_t s0 = std::rotr(v[0], 2) ^ std::rotr(v[0], 13) ^ std::rotr(v[0], 22);
            const uint32_t majority = (v[0] & v[1]) ^ (v[0] & v[2]) ^ (v[1] & v[2]);
            const uint32_t t2 = s0 + majority;
            v = {t1 + t2, v[0], v[1], v[2], v[3] + t1, v[4], v[5], v[6]};
        }
        for (size_t i = 0; i < 8; ++i) m_state[i] += v[i];
    }

    std::array<uint32_t, 8> m_state = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                       0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    std::array<uint8_t, BLOCK> m_buffer{};
    size_t m_buffered = 0;
    uint64_t m_length = 0;
};

}  // namespace

Hash::Md5Digest Hash::Md5(std::string_view data) {
    Md5Digest digest{};
    unsigned int length = 0;
    if (EVP_Digest(data.data(), data.size(), digest.data(), &length, EVP_md5(), nullptr) != 1 ||
        length != digest.size()) {
        throw std::runtime_error("MD5 digest failed");
    }
    return digest;
}

Hash::Sha256Digest Hash::HmacSha256(std::string_view key, std::string_view message) {
    // Keys longer than the block are hashed first.
    std::array<uint8_t, Sha256::BLOCK> block{};
    if (key.size() > block.size()) {
        Sha256 keyHash;
        keyHash.Update(key);
        const Sha256Digest hashedKey = keyHash.Finish();
        std::copy(hashedKey.begin(), hashedKey.end(), block.begin());
    } else {
        std::copy(key.begin(), key.end(), block.begin());
    }
    std::array<uint8_t, Sha256::BLOCK> pad{};
    for (size_t i = 0; i < pad.size(); ++i) pad[i] = block[i] ^ 0x36;
    Sha256 inner;
    inner.Update(AsText(pad));
    inner.Update(message);
    const Sha256Digest innerDigest = inner.Finish();
    for (size_t i = 0; i < pad.size(); ++i) pad[i] = block[i] ^ 0x5c;
    Sha256 outer;
    outer.Update(AsText(pad));
    outer.Update(AsText(innerDigest));
    return outer.Finish();
}

}  // namespace platform
