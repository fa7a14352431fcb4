// Feeds arbitrary text as a shipped language file. Reading it must never
// fail the text manager: look-ups always answer a text, and a file that
// registered under the language asked for becomes the current language.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/localisation/LocalisationManager.h"
#include "platform/frame/Log.h"
#include "platform/objects/Resources.h"

using TBLocalisation::Localisation::LocalisationManager;

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        platform::Log::SetMinimumLevel(platform::LogLevel::Error);
        return true;
    }();
    (void)quiet;
    platform::Resources::RegisterText(LocalisationManager::FilePath("de"),
                                      std::string(reinterpret_cast<const char*>(data), size));

    LocalisationManager manager;
    manager.SetLanguage("de_AT");
    if (manager.DoLanguageExist("de")) {
        Check(manager.GetCurrentLanguageID() == "de" && manager.GetCurrentLanguage() != nullptr);
    }
    for (const char* key : {"", ".", "a", "a.b", "a.b.c", "Generic.GameName"}) {
        Check(!manager.GetString(key).empty());
        manager.GetArrayEntry(key, 0);
        manager.GetArrayRandomEntry(key);
        manager.Contains(key);
    }
    return 0;
}
