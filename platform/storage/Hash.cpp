/*
 * Computes MD5 and SHA-256 digests and an HMAC built on SHA-256, all over bytes held in memory. A
 * message goes through Update in one or more pieces, is cut into 64-byte blocks that a core mixes
 * into its running state, and Finish pads the tail and reads the digest out of that state. The
 * hash objects are locals of each call, so nothing carries over from one message to the next.
 * Within one object order matters: the pieces in message order, then Finish once.
 */
#include "platform/storage/Hash.h"

#include <algorithm>
#include <bit>

namespace platform {

namespace {

constexpr size_t BLOCK = 64;

// The view does not own the bytes, so the array must outlive it; the callers below pass it
// straight to Update, which keeps no reference.
template <size_t N>
std::string_view AsText(const std::array<uint8_t, N>& bytes) {
    return std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// The buffering into 64-byte blocks and the final padding that MD5 and
// SHA-256 share; Core compresses one block, gives the digest and says in
// which byte order the bit length goes.
template <typename Core>
class BlockHash {
public:
    // Pieces may have any size, including none, and the split does not affect the digest. For
    // example, 100 bytes and then 30: the first call compresses 64 and keeps 36, the second adds
    // 28 to fill a block and keeps 2.
    void Update(std::string_view data) {
        m_length += data.size();
        if (m_buffered > 0) {
            const size_t taken = std::min(BLOCK - m_buffered, data.size());
            std::copy_n(data.begin(), taken, m_buffer.begin() + static_cast<std::ptrdiff_t>(m_buffered));
            m_buffered += taken;
            data.remove_prefix(taken);
            // Data is used up here. Going on would reach the last lines, which set m_buffered to 0
            // and so lose the bytes gathered so far.
            if (m_buffered < BLOCK) return;
            m_core.Compress(m_buffer.data());
            m_buffered = 0;
        }
        // The buffer is empty at this point, so whole blocks are compressed from the caller's
        // memory without a copy.
        for (; data.size() >= BLOCK; data.remove_prefix(BLOCK)) {
            m_core.Compress(reinterpret_cast<const uint8_t*>(data.data()));
        }
        std::copy(data.begin(), data.end(), m_buffer.begin());
        m_buffered = data.size();
    }

    // Ends the message. The padding passes through the core like data, so a second call or a later
    // Update would hash a different message.
    typename Core::Digest Finish() {
        // Taken before the padding goes through Update, which adds to m_length as well.
        const uint64_t bits = m_length * 8;
        // 0x80, zeros up to 56 bytes into a block, then the bit length.
        std::array<uint8_t, BLOCK + 8> padding{};
        padding[0] = 0x80;
        // The count includes the 0x80 byte. With 3 bytes buffered it is 53, and 3 + 53 + 8 fills
        // one block; with 60 it is also 60, and 60 + 60 + 8 fills two, since the length no longer
        // fits in the first. The largest case, 56 buffered, gives 64 + 8 and just fits the array.
        const size_t zeros = (m_buffered < 56 ? 56 : 120) - m_buffered;
        for (size_t i = 0; i < 8; ++i) {
            // A 3-byte message has 24 bits: big-endian puts that 24 in the last of the eight
            // bytes, little-endian in the first.
            const size_t shift = Core::BIG_ENDIAN_LENGTH ? 56 - 8 * i : 8 * i;
            padding[zeros + i] = static_cast<uint8_t>(bits >> shift);
        }
        Update(std::string_view(reinterpret_cast<const char*>(padding.data()), zeros + 8));
        return m_core.Result();
    }

private:
    Core m_core;
    std::array<uint8_t, BLOCK> m_buffer{};
    // Below BLOCK whenever Update returns.
    size_t m_buffered = 0;
    uint64_t m_length = 0;
};

// MD5 (RFC 1321).
class Md5Core {
public:
    using Digest = Hash::Md5Digest;
    static constexpr bool BIG_ENDIAN_LENGTH = false;

    void Compress(const uint8_t* block) {
        std::array<uint32_t, 16> m{};
        for (size_t i = 0; i < 16; ++i) {
            // Words are put together byte by byte, little-endian, so neither the host's byte order
            // nor the block's alignment matters.
            m[i] = uint32_t{block[4 * i]} | (uint32_t{block[4 * i + 1]} << 8) | (uint32_t{block[4 * i + 2]} << 16) |
                   (uint32_t{block[4 * i + 3]} << 24);
        }
        uint32_t a = m_state[0], b = m_state[1], c = m_state[2], d = m_state[3];
        for (size_t i = 0; i < 64; ++i) {
            uint32_t f = 0;
            size_t g = 0;
            if (i < 16) {
                f = (b & c) | (~b & d);
                g = i;
            } else if (i < 32) {
                f = (d & b) | (~d & c);
                // Each round of 16 steps reads every word once, in its own order: here 1, 6, 11
                // and so on.
                g = (5 * i + 1) % 16;
            } else if (i < 48) {
                f = b ^ c ^ d;
                g = (3 * i + 5) % 16;
            } else {
                f = c ^ (b | ~d);
                g = (7 * i) % 16;
            }
            // Unsigned sums wrap modulo 2^32, as the algorithm needs. Step 21 takes row 1, column
            // 1 of SHIFTS: 9 bits.
            const uint32_t rotated = std::rotl(a + f + K[i] + m[g], SHIFTS[i / 16][i % 4]);
            a = d;
            d = c;
            // Must come before b changes, since c takes the old b.
            c = b;
            b += rotated;
        }
        m_state[0] += a;
        m_state[1] += b;
        m_state[2] += c;
        m_state[3] += d;
    }

    Digest Result() const {
        Hash::Md5Digest digest{};
        for (size_t i = 0; i < 4; ++i) {
            for (size_t j = 0; j < 4; ++j) digest[4 * i + j] = static_cast<uint8_t>(m_state[i] >> (8 * j));
        }
        return digest;
    }

private:
    static constexpr int SHIFTS[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};
    static constexpr std::array<uint32_t, 64> K = {
        0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
        0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
        0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
        0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
        0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
        0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
        0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
        0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391,
    };

    std::array<uint32_t, 4> m_state = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
};

// SHA-256 (FIPS 180-4).
class Sha256Core {
public:
    using Digest = Hash::Sha256Digest;
    static constexpr bool BIG_ENDIAN_LENGTH = true;

    void Compress(const uint8_t* block) {
        std::array<uint32_t, 64> w{};
        for (size_t i = 0; i < 16; ++i) {
            w[i] = (uint32_t{block[4 * i]} << 24) | (uint32_t{block[4 * i + 1]} << 16) |
                   (uint32_t{block[4 * i + 2]} << 8) | uint32_t{block[4 * i + 3]};
        }
        // Each new word depends only on earlier ones: w[16] comes from w[0], w[1], w[9] and w[14].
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
            // The whole list is evaluated from the old v before it is assigned, so no element sees
            // a half-shifted state.
            v = {t1 + s0 + majority, v[0], v[1], v[2], v[3] + t1, v[4], v[5], v[6]};
        }
        for (size_t i = 0; i < 8; ++i) m_state[i] += v[i];
    }

    Digest Result() const {
        Hash::Sha256Digest digest{};
        for (size_t i = 0; i < 8; ++i) {
            // Most significant byte first, the reverse of the MD5 core.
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

    std::array<uint32_t, 8> m_state = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                       0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
};

Hash::Sha256Digest Sha256(std::string_view data) {
    BlockHash<Sha256Core> hash;
    hash.Update(data);
    return hash.Finish();
}

}  // namespace

Hash::Md5Digest Hash::Md5(std::string_view data) {
    BlockHash<Md5Core> hash;
    hash.Update(data);
    return hash.Finish();
}

// Hashes the message behind one key-derived pad, then that digest behind a second pad.
Hash::Sha256Digest Hash::HmacSha256(std::string_view key, std::string_view message) {
    // Keys longer than the block are hashed first.
    std::array<uint8_t, BLOCK> block{};
    // A key of exactly 64 bytes is used as it is. A shorter key, or the 32-byte digest of a longer
    // one, leaves the rest of the block zero.
    if (key.size() > block.size()) {
        const Sha256Digest hashedKey = Sha256(key);
        std::copy(hashedKey.begin(), hashedKey.end(), block.begin());
    } else {
        std::copy(key.begin(), key.end(), block.begin());
    }
    std::array<uint8_t, BLOCK> pad{};
    for (size_t i = 0; i < pad.size(); ++i) pad[i] = block[i] ^ 0x36;
    BlockHash<Sha256Core> inner;
    inner.Update(AsText(pad));
    inner.Update(message);
    const Sha256Digest innerDigest = inner.Finish();
    // Starts again from block, not from pad, which still holds the inner mask.
    for (size_t i = 0; i < pad.size(); ++i) pad[i] = block[i] ^ 0x5c;
    BlockHash<Sha256Core> outer;
    outer.Update(AsText(pad));
    outer.Update(AsText(innerDigest));
    return outer.Finish();
}

}  // namespace platform
