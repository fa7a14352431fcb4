// The language files shipped with the game, registered as the text resources
// "Configs/Localisation/Localisation_" + language id. English is the
// fallback of every other language, so it holds every key.
#pragma once

#include <string_view>

namespace Content {

class LocalisationFiles {
public:
    static constexpr const char* ENGLISH_ID = "en";
    static constexpr const char* GERMAN_ID = "de";

    static void Register();

    static std::string_view English();
    static std::string_view German();
};

}  // namespace Content
