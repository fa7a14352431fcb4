// libcurl, opened at run time by the web transport when it is first made,
// so a run that never goes online never loads it nor the libraries under it.
#pragma once

#include <curl/curl.h>

#include <string>

namespace platform {

struct CurlLibrary {
    // Its stable ABI name, looked up in the system's library path only.
    static constexpr const char* FILE_NAME = "libcurl.so.4";

    // The opened library, curl_global_init done; null when it cannot be
    // opened, and Error() says why. Opened once per process, never closed.
    // Thread-safe.
    static const CurlLibrary* Get();
    static const std::string& Error();

    decltype(&::curl_global_init) globalInit = nullptr;
    decltype(&::curl_easy_strerror) easyStrError = nullptr;
    decltype(&::curl_easy_init) easyInit = nullptr;
    decltype(&::curl_easy_setopt) easySetOpt = nullptr;
    decltype(&::curl_easy_getinfo) easyGetInfo = nullptr;
    decltype(&::curl_easy_cleanup) easyCleanup = nullptr;
    decltype(&::curl_slist_append) slistAppend = nullptr;
    decltype(&::curl_slist_free_all) slistFreeAll = nullptr;
    decltype(&::curl_multi_init) multiInit = nullptr;
    decltype(&::curl_multi_add_handle) multiAddHandle = nullptr;
    decltype(&::curl_multi_remove_handle) multiRemoveHandle = nullptr;
    decltype(&::curl_multi_perform) multiPerform = nullptr;
    decltype(&::curl_multi_poll) multiPoll = nullptr;
    decltype(&::curl_multi_wakeup) multiWakeup = nullptr;
    decltype(&::curl_multi_info_read) multiInfoRead = nullptr;
    decltype(&::curl_multi_cleanup) multiCleanup = nullptr;
};

}  // namespace platform
