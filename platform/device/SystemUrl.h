// Opens a link with the system: the browser, the mail app or the store.
// Only http, https, mailto and the store's own scheme are handed on; any
// other link (file:, intent:, javascript:, a bare path) is refused and
// logged, whoever asks, so text from the back end or the settings can never
// start something else on the device. Headless, an opened link is written
// down for tests instead. Thread-safe.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

class SystemUrl {
public:
    // The store's pages ("market://details?id=...").
    static constexpr const char* STORE_SCHEME = "market";

    // True when the link was handed to the system.
    static bool OpenURL(std::string_view url);
    // Whether OpenURL would hand the link on: an allowed scheme (letter case
    // ignored), web links with a host after "//", and no spaces or control
    // characters anywhere.
    static bool IsAllowed(std::string_view url);

    // Every link handed on so far, in order.
    static std::vector<std::string> GetOpened();
};

}  // namespace platform
