/*
 * Signs a request text with a key, Base64-encoding the raw 32-byte HMAC digest rather than a hex
 * form of it.
 */
#include "core/utils/hashes/Crypto.h"

#include "core/utils/json/Utf8.h"
#include "platform/storage/Base64.h"
#include "platform/storage/Hash.h"

namespace TBCore::Utils {

std::string Crypto::GetHMAC(std::string_view authCreationKey, std::string_view requestData) {
    return platform::Base64::Encode(
        platform::Hash::HmacSha256(Utf8::ToAsciiBytes(authCreationKey), Utf8::ToAsciiBytes(requestData)));
}

}  // namespace TBCore::Utils
