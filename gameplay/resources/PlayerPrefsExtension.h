// 64-bit integers and booleans kept in the engine's player preferences: an
// integer as its decimal text, a boolean as the integer 1 or 0.
#pragma once

#include <cstdint>
#include <string>

namespace TBGameplay {

class PlayerPrefsExtension {
public:
    PlayerPrefsExtension() = delete;

    // The default when the key is absent or its text empty; 0 when the text
    // is not a decimal 64-bit integer.
    static int64_t GetLong(const std::string& key, int64_t defaultValue);
    static void SetLong(const std::string& key, int64_t value);
    static bool GetBool(const std::string& key, bool defaultValue);
    static void SetBool(const std::string& key, bool value);
};

}  // namespace TBGameplay
