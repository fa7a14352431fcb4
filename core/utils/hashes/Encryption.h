// MD5 digests of texts, as the save store and the back-end client key them.
#pragma once

#include <string>
#include <string_view>

namespace TBCore::Utils {

class Encryption {
public:
    // 32 upper-case hex digits of the MD5 of the text's ASCII bytes; every
    // character outside ASCII counts as "?".
    static std::string CalculateMD5Hash(std::string_view input);
};

}  // namespace TBCore::Utils
