// Request keys and signatures: HMAC-SHA256 over ASCII texts.
#pragma once

#include <string>
#include <string_view>

namespace TBCore::Utils {

class Crypto {
public:
    // The standard Base64 form (44 characters) of HMAC-SHA256 keyed with the
    // ASCII bytes of authCreationKey over the ASCII bytes of requestData;
    // characters outside ASCII count as "?" in both.
    static std::string GetHMAC(std::string_view authCreationKey, std::string_view requestData);
};

}  // namespace TBCore::Utils
