#include "platform/storage/Hash.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <climits>
#include <stdexcept>

namespace platform {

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
    // Keys longer than the hash block are hashed first by HMAC itself; doing
    // it here for keys too long for libcrypto's int length gives the same MAC.
    Sha256Digest hashedKey{};
    if (key.size() > static_cast<size_t>(INT_MAX)) {
        unsigned int hashedLength = 0;
        if (EVP_Digest(key.data(), key.size(), hashedKey.data(), &hashedLength, EVP_sha256(), nullptr) != 1) {
            throw std::runtime_error("SHA-256 digest failed");
        }
        key = std::string_view(reinterpret_cast<const char*>(hashedKey.data()), hashedKey.size());
    }
    Sha256Digest digest{};
    unsigned int length = 0;
    // A null key pointer would make libcrypto reuse a previous key: pass a
    // valid pointer even for the empty key.
    static const char EMPTY = 0;
    const void* keyData = key.empty() ? &EMPTY : key.data();
    if (HMAC(EVP_sha256(), keyData, static_cast<int>(key.size()),
             reinterpret_cast<const unsigned char*>(message.data()), message.size(), digest.data(),
             &length) == nullptr ||
        length != digest.size()) {
        throw std::runtime_error("HMAC-SHA256 failed");
    }
    return digest;
}

}  // namespace platform
