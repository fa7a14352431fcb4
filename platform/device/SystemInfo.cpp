/*
 * Derives the device's identifier from the host's machine id on the first request and caches it
 * under a mutex. The file's contents are trimmed, hashed with the application's key and written as
 * hex. An identifier set beforehand keeps the file from being read.
 */
#include "platform/device/SystemInfo.h"

#include <fstream>
#include <mutex>
#include <optional>

#include "platform/storage/Hash.h"

namespace platform {

namespace {

constexpr const char* MACHINE_ID_PATH = "/etc/machine-id";
// Keys the hash so the id is specific to this application: other programs
// hashing the same machine id get unrelated values.
constexpr std::string_view APPLICATION_KEY = "quillhaven.device-unique-identifier";
constexpr size_t MAX_MACHINE_ID_BYTES = 256;

std::mutex s_mutex;
// The "n/a" answer is cached as well, so a machine id that appears later goes unnoticed by this
// process.
std::optional<std::string> s_identifier;

std::string ReadMachineIdFile() {
    std::ifstream file(MACHINE_ID_PATH, std::ios::binary);
    if (!file) return {};
    std::string contents(MAX_MACHINE_ID_BYTES, '\0');
    file.read(contents.data(), static_cast<std::streamsize>(contents.size()));
    // Cuts the buffer to what was read; a file shorter than the buffer is the normal case, and the
    // padding would change the hash.
    contents.resize(static_cast<size_t>(file.gcount()));
    return contents;
}

// The result points into the caller's text and must not outlive it.
std::string_view Trim(std::string_view text) {
    const auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    return text;
}

}  // namespace

std::string SystemInfo::GetDeviceUniqueIdentifier() {
    std::lock_guard lock(s_mutex);
    if (!s_identifier) s_identifier = DeviceIdFromMachineId(ReadMachineIdFile());
    return *s_identifier;
}

void SystemInfo::SetDeviceUniqueIdentifier(std::string identifier) {
    std::lock_guard lock(s_mutex);
    s_identifier = std::move(identifier);
}

std::string SystemInfo::DeviceIdFromMachineId(std::string_view contents) {
    // Without trimming, a trailing newline would give the same machine another identifier.
    const std::string_view id = Trim(contents);
    // systemd writes "uninitialized" while the id is not yet committed.
    if (id.empty() || id == "uninitialized") return UNSUPPORTED_IDENTIFIER;
    const Hash::Sha256Digest digest = Hash::HmacSha256(APPLICATION_KEY, id);
    static constexpr char HEX[] = "0123456789abcdef";
    std::string text;
    // The first 16 of the digest's 32 bytes give 32 digits, high half first: a byte of 0x3f
    // becomes "3f". Changing the key, the count or the order changes the identifier of every
    // device.
    for (size_t i = 0; i < 16; ++i) {
        text += HEX[digest[i] >> 4];
        text += HEX[digest[i] & 0xF];
    }
    return text;
}

}  // namespace platform
