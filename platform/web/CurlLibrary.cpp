/*
 * Loads libcurl at run time and fills a table of its functions. Get and Error both go through
 * Once, whose first call opens the library, resolves the names and runs libcurl's global
 * initialising; later calls read the stored outcome. The table is handed out only when all of this
 * succeeded, otherwise the error text tells which step failed.
 */
#include "platform/web/CurlLibrary.h"

#include <dlfcn.h>

#include <mutex>

namespace platform {

namespace {

struct Loaded {
    CurlLibrary library;
    bool ok = false;
    std::string error;
};

template <typename Function>
bool Resolve(void* handle, const char* name, Function& target, std::string& error) {
    void* symbol = dlsym(handle, name);
    if (symbol == nullptr) {
        error = std::string("libcurl lacks ") + name;
        return false;
    }
    // The target's type comes from curl's own header through decltype, so calls through the table
    // are type-checked against the real declarations.
    target = reinterpret_cast<Function>(symbol);
    return true;
}

// The chain stops at the first missing name, so the error names that one. Pointers before it are
// already filled by then, which is why ok, not the pointers, decides whether the table is usable.
bool ResolveAll(void* handle, CurlLibrary& curl, std::string& error) {
    return Resolve(handle, "curl_global_init", curl.globalInit, error) &&
           Resolve(handle, "curl_easy_strerror", curl.easyStrError, error) &&
           Resolve(handle, "curl_easy_init", curl.easyInit, error) &&
           Resolve(handle, "curl_easy_setopt", curl.easySetOpt, error) &&
           Resolve(handle, "curl_easy_getinfo", curl.easyGetInfo, error) &&
           Resolve(handle, "curl_easy_cleanup", curl.easyCleanup, error) &&
           Resolve(handle, "curl_slist_append", curl.slistAppend, error) &&
           Resolve(handle, "curl_slist_free_all", curl.slistFreeAll, error) &&
           Resolve(handle, "curl_multi_init", curl.multiInit, error) &&
           Resolve(handle, "curl_multi_add_handle", curl.multiAddHandle, error) &&
           Resolve(handle, "curl_multi_remove_handle", curl.multiRemoveHandle, error) &&
           Resolve(handle, "curl_multi_perform", curl.multiPerform, error) &&
           Resolve(handle, "curl_multi_poll", curl.multiPoll, error) &&
           Resolve(handle, "curl_multi_wakeup", curl.multiWakeup, error) &&
           Resolve(handle, "curl_multi_info_read", curl.multiInfoRead, error) &&
           Resolve(handle, "curl_multi_cleanup", curl.multiCleanup, error);
}

void Open(Loaded& loaded) {
    // Never closed: libcurl's threads and exit handlers may outlive any owner.
    void* handle = dlopen(CurlLibrary::FILE_NAME, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        // Reading dlerror also clears it, so it is called once and the result kept.
        const char* reason = dlerror();
        loaded.error = reason != nullptr ? reason : std::string("cannot open ") + CurlLibrary::FILE_NAME;
        return;
    }
    if (!ResolveAll(handle, loaded.library, loaded.error)) return;
    const CURLcode code = loaded.library.globalInit(CURL_GLOBAL_DEFAULT);
    if (code != CURLE_OK) {
        loaded.error = std::string("libcurl cannot start: ") + loaded.library.easyStrError(code);
        return;
    }
    loaded.ok = true;
}

Loaded& Once() {
    static Loaded loaded;
    static std::once_flag once;
    // Threads that arrive during the first load wait here until it has finished, so they read a
    // complete outcome.
    std::call_once(once, [] { Open(loaded); });
    return loaded;
}

}  // namespace

const CurlLibrary* CurlLibrary::Get() {
    const Loaded& loaded = Once();
    return loaded.ok ? &loaded.library : nullptr;
}

const std::string& CurlLibrary::Error() { return Once().error; }

}  // namespace platform
