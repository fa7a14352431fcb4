/*
 * Holds the secrets in one mutex-guarded map and, once a path is set, mirrors them to a
 * length-prefixed binary file. Set, SetAll and Delete go through Commit, which edits a copy,
 * writes the whole copy out and adopts it only when the write succeeded. Opening a file empties
 * the store first and sets the path only after a good load, so later changes cannot overwrite a
 * file that could not be read.
 */
#include "platform/storage/SecretStore.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdint>

#include <map>
#include <mutex>
#include <string_view>

#include "platform/storage/Files.h"
#include "platform/frame/Log.h"
#include "platform/detail/AtomicFile.h"
#include "platform/detail/Immortal.h"

namespace platform {
namespace {

// File layout: MAGIC, then per entry a 32-bit little-endian key length, the
// key, a 32-bit little-endian value length and the value.
constexpr std::string_view MAGIC = "QHSECRETS1\n";
constexpr mode_t OWNER_ONLY = 0600;

using Secrets = std::map<std::string, std::string, std::less<>>;

struct SecretState {
    std::mutex mutex;
    Secrets secrets;
    std::string path;  // empty: memory only
};

SecretState& State() {
    static detail::Immortal<SecretState> s_state;
    return s_state.Get();
}

void AppendLength(std::string& out, size_t length) {
    // Lowest byte first: 300 becomes 2C 01 00 00. Persist has already refused lengths over 32
    // bits.
    for (int shift = 0; shift < 32; shift += 8) out += static_cast<char>((length >> shift) & 0xFF);
}

std::string Encode(const Secrets& secrets) {
    std::string out(MAGIC);
    for (const auto& [key, value] : secrets) {
        AppendLength(out, key.size());
        out += key;
        AppendLength(out, value.size());
        out += value;
    }
    return out;
}

// Reads one length-prefixed field, checking the length against what is left.
std::optional<std::string> TakeField(std::string_view& data) {
    if (data.size() < 4) return std::nullopt;
    uint32_t length = 0;
    // The cast to unsigned char comes first: a byte such as 0xFF in a signed char would otherwise
    // widen to 0xFFFFFFFF.
    for (int i = 0; i < 4; ++i) length |= static_cast<uint32_t>(static_cast<unsigned char>(data[i])) << (8 * i);
    data.remove_prefix(4);
    if (length > data.size()) return std::nullopt;
    std::string field(data.substr(0, length));
    data.remove_prefix(length);
    return field;
}

// All or nothing: a cut-off field or a stray byte at the end rejects the whole file. A key that
// occurs twice keeps its last value.
std::optional<Secrets> Decode(std::string_view data) {
    if (!data.starts_with(MAGIC)) return std::nullopt;
    data.remove_prefix(MAGIC.size());
    Secrets secrets;
    while (!data.empty()) {
        auto key = TakeField(data);
        if (!key) return std::nullopt;
        auto value = TakeField(data);
        if (!value) return std::nullopt;
        secrets.insert_or_assign(std::move(*key), std::move(*value));
    }
    return secrets;
}

// Takes the secrets apart from the state because Commit passes a copy that the state does not hold
// yet. A memory store has nothing to write and succeeds.
bool Persist(const SecretState& state, const Secrets& secrets) {
    if (state.path.empty()) return true;
    // Lengths are written in 32 bits; a field that would not fit is refused.
    for (const auto& [key, value] : secrets) {
        if (key.size() > UINT32_MAX || value.size() > UINT32_MAX) {
            Log::Error("SecretStore: a secret is too large to store");
            return false;
        }
    }
    detail::AtomicWriteOptions options;
    options.mode = OWNER_ONLY;
    options.exactMode = true;
    if (auto error = detail::WriteFileAtomically(state.path, Encode(secrets), options)) {
        Log::Error("SecretStore: " + *error);
        return false;
    }
    return true;
}

// Applies a change to a copy first, so a failed write leaves memory as the
// file still is.
template <typename Change>
bool Commit(Change change) {
    SecretState& state = State();
    std::lock_guard lock(state.mutex);
    Secrets updated = state.secrets;
    // A change that alters nothing answers false, which is a success here without a write.
    if (!change(updated)) return true;
    if (!Persist(state, updated)) return false;
    state.secrets = std::move(updated);
    return true;
}

enum class Loaded { Yes, Unreadable, Undecodable };

// A missing file is an empty store; any other failure leaves the store in
// memory, empty.
Loaded LoadLocked(SecretState& state, const std::string& path) {
    // Cleared before anything can fail, so the early returns below leave an empty store without a
    // path.
    state.secrets.clear();
    state.path.clear();
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 && errno == ENOENT) {
        // The file itself appears at the first change.
        state.path = path;
        return Loaded::Yes;
    }
    const auto content = Files::ReadAllText(path);
    if (!content) return Loaded::Unreadable;
    auto secrets = Decode(*content);
    if (!secrets) return Loaded::Undecodable;
    state.secrets = std::move(*secrets);
    state.path = path;
    return Loaded::Yes;
}

}  // namespace

std::optional<std::string> SecretStore::Get(const std::string& key) {
    SecretState& state = State();
    std::lock_guard lock(state.mutex);
    const auto found = state.secrets.find(key);
    if (found == state.secrets.end()) return std::nullopt;
    return found->second;
}

bool SecretStore::Set(const std::string& key, const std::string& value) {
    return Commit([&](Secrets& secrets) {
        const auto found = secrets.find(key);
        if (found != secrets.end() && found->second == value) return false;
        secrets.insert_or_assign(key, value);
        return true;
    });
}

bool SecretStore::SetAll(const std::vector<std::pair<std::string, std::string>>& entries) {
    return Commit([&](Secrets& secrets) {
        bool changed = false;
        for (const auto& [key, value] : entries) {
            // Looks in the copy being edited, so when a key is listed twice the last value wins.
            const auto found = secrets.find(key);
            if (found != secrets.end() && found->second == value) continue;
            secrets.insert_or_assign(key, value);
            changed = true;
        }
        return changed;
    });
}

// Deleting an unknown key changes nothing and answers true.
bool SecretStore::Delete(const std::string& key) {
    return Commit([&](Secrets& secrets) { return secrets.erase(key) > 0; });
}

bool SecretStore::UseFile(const std::string& path) {
    SecretState& state = State();
    std::lock_guard lock(state.mutex);
    const Loaded loaded = LoadLocked(state, path);
    if (loaded != Loaded::Yes) Log::Error("SecretStore: cannot read " + path + "; keeping secrets in memory only");
    return loaded == Loaded::Yes;
}

SecretStore::FileOpening SecretStore::OpenFile(const std::string& path) {
    SecretState& state = State();
    std::lock_guard lock(state.mutex);
    FileOpening opening;
    Loaded loaded = LoadLocked(state, path);
    // Only content that was read but not understood is moved; an unreadable file stays in place.
    if (loaded == Loaded::Undecodable) {
        if (std::optional<std::string> aside = Files::KeepAside(path)) {
            opening.result = FileOpening::Result::ReplacedDamaged;
            opening.keptAs = *aside;
            // The path is free now, so this load finds no file and starts an empty store there.
            loaded = LoadLocked(state, path);
        }
    }
    // Also reached when the file could not be moved aside.
    if (loaded != Loaded::Yes) opening.result = FileOpening::Result::Unusable;
    return opening;
}

// Forgets the path without touching the file, which keeps its secrets for a later load.
void SecretStore::UseMemory() {
    SecretState& state = State();
    std::lock_guard lock(state.mutex);
    state.secrets.clear();
    state.path.clear();
}

std::string SecretStore::DefaultFilePath() { return Files::PersistentDataPath() + "/" + FILE_NAME; }

}  // namespace platform
