// The operating system's runtime permissions
// ("android.permission.WRITE_EXTERNAL_STORAGE"). Headless, nothing is granted
// until a test or the runner grants it, and a request asks no one: it is
// recorded and leaves the permission as it was, as a dismissed system dialog
// does. Thread-safe.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Permissions {
public:
    static constexpr const char* WRITE_EXTERNAL_STORAGE = "android.permission.WRITE_EXTERNAL_STORAGE";

    static bool HasUserAuthorizedPermission(std::string_view permission);
    // Shows the system's request; the answer is not reported back.
    static void RequestUserPermission(std::string_view permission);

    static void SetGranted(std::string_view permission, bool granted);
    // Every request made so far, in order.
    static std::vector<std::string> GetRequests();
};

}  // namespace platform
