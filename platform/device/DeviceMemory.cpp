/*
 * Works out the memory size on the first request and then serves it from a mutex-guarded cache.
 * The setter writes the same cache, so a size set first means the host is not asked at all.
 */
#include "platform/device/DeviceMemory.h"

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <mutex>
#include <optional>

namespace platform {

namespace {

std::mutex s_mutex;
std::optional<int> s_megabytes;

int ReadHostMemory() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0) return 0;
    // Both factors are widened first because the product can exceed a 32-bit long: 2097152 pages
    // of 4096 bytes give 8192.
    const uint64_t megabytes = static_cast<uint64_t>(pages) * static_cast<uint64_t>(pageSize) / (1024u * 1024u);
    return static_cast<int>(std::min<uint64_t>(megabytes, std::numeric_limits<int>::max()));
}

}  // namespace

int DeviceMemory::GetSystemMemorySize() {
    std::lock_guard lock(s_mutex);
    if (!s_megabytes) s_megabytes = ReadHostMemory();
    return *s_megabytes;
}

void DeviceMemory::SetSystemMemorySize(int megabytes) {
    std::lock_guard lock(s_mutex);
    s_megabytes = std::max(megabytes, 0);
}

}  // namespace platform
