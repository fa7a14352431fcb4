// Names of cultures ("pt-BR", "en"), as the system's culture data gives them.
// Only the languages a phone commonly offers are known.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

class Culture {
public:
    // The neutral culture: the language part ("en" for "en-GB", "zh" for
    // "zh-Hant-TW"), lower case; the name itself when it is neutral.
    static std::string NeutralName(std::string_view cultureName);
    // The language's name in that language ("Deutsch" for "de-AT",
    // "português" for "pt-BR"); none for a language it does not know.
    static std::optional<std::string> NativeLanguageName(std::string_view cultureName);
};

}  // namespace platform
