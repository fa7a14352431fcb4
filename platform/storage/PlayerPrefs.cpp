/*
 * Answers preference reads from one process-wide map under a mutex, and notes each effective
 * change both in that map and in a pending set. A save passes the pending set to the current
 * backend in one call and empties it only on success. Switching stores follows a fixed order under
 * a single lock: save to the old backend, drop it and the map, then load the new one. Helpers
 * ending in Locked expect their caller to hold the mutex.
 */
#include "platform/storage/PlayerPrefs.h"

#include <mutex>
#include <utility>

#include "platform/storage/Files.h"
#include "platform/frame/Log.h"
#include "platform/storage/PlayerPrefsGeneration.h"
#include "platform/storage/SqlitePrefsBackend.h"
#include "platform/detail/Immortal.h"

namespace platform {
namespace {

struct PrefsState {
    std::mutex mutex;
    PrefsSnapshot values;
    PrefsChanges pending;
    std::unique_ptr<PlayerPrefsBackend> backend;  // memory when still null
    // While above zero, Save() answers true without writing; Close and the store switches call
    // SaveLocked directly and write regardless.
    int openBatches = 0;
};

PrefsState& State() {
    static detail::Immortal<PrefsState> s_state;
    return s_state.Get();
}

// T has to be exactly one of PrefValue's alternatives. The value is copied out under the lock, so
// a later write cannot disturb what the caller holds.
template <typename T>
T Read(const std::string& key, const T& defaultValue) {
    PrefsState& state = State();
    std::lock_guard lock(state.mutex);
    const auto found = state.values.find(key);
    if (found == state.values.end()) return defaultValue;
    const T* value = std::get_if<T>(&found->second);
    return value ? *value : defaultValue;
}

void Write(const std::string& key, PrefValue value) {
    PrefsState& state = State();
    std::lock_guard lock(state.mutex);
    const auto found = state.values.find(key);
    // The comparison includes the type, so 1.0f over a stored int 1 is a change, while an equal
    // value adds nothing to the next save.
    if (found != state.values.end() && SamePrefValue(found->second, value)) return;
    // One entry per key: writing 1, 2 and 3 before a save sends just 3. The value is copied here
    // because the next line moves it.
    state.pending.entries.insert_or_assign(key, value);
    state.values.insert_or_assign(key, std::move(value));
}

PlayerPrefsBackend& BackendLocked(PrefsState& state) {
    if (!state.backend) state.backend = std::make_unique<MemoryPrefsBackend>();
    return *state.backend;
}

bool SaveLocked(PrefsState& state) {
    if (state.pending.Empty()) return true;
    // Apply takes all of the changes or none, so after a failure the whole pending set can be sent
    // again.
    if (!BackendLocked(state).Apply(state.pending)) {
        Log::Error("PlayerPrefs: save failed; the changes are kept for the next save");
        return false;
    }
    state.pending = PrefsChanges();
    return true;
}

// Unsaved changes go to the backend that is being left, not the new one.
void LeaveBackendLocked(PrefsState& state) {
    if (!SaveLocked(state)) Log::Error("PlayerPrefs: unsaved changes lost when switching stores");
    // Emptied even after a failed save, or the old store's changes would be written into the new
    // one.
    state.pending = PrefsChanges();
    state.values.clear();
    state.backend.reset();
}

// Relies on LeaveBackendLocked having emptied the values: a failed load does not touch them. A
// null backend counts as a failed load.
bool InstallLocked(PrefsState& state, std::unique_ptr<PlayerPrefsBackend> backend) {
    std::optional<PrefsSnapshot> loaded;
    if (backend) loaded = backend->Load();
    if (!loaded) {
        Log::Error("PlayerPrefs: store unreadable; keeping preferences in memory only");
        state.backend = std::make_unique<MemoryPrefsBackend>();
        return false;
    }
    state.values = std::move(*loaded);
    state.backend = std::move(backend);
    return true;
}

void WarnIfWentBack(const SqlitePrefsBackend* backend, const std::string& path) {
    if (backend == nullptr || !backend->WentBack()) return;
    const SqlitePrefsBackend::Regression& gap = *backend->WentBack();
    Log::Warning("PlayerPrefs: " + path + " holds " + std::to_string(gap.found) + " saves of the " +
                 std::to_string(gap.confirmed) + " it had confirmed; a side file was cut short or lost");
}

// Either backend and values are both set, or both are empty and failure tells why.
struct OpenedStore {
    std::unique_ptr<SqlitePrefsBackend> backend;
    std::optional<PrefsSnapshot> values;
    SqlitePrefsBackend::Failure failure;
};

OpenedStore OpenAndLoad(const std::string& path) {
    OpenedStore store;
    store.backend = SqlitePrefsBackend::TryOpen(path, store.failure);
    if (!store.backend) return store;
    store.values = store.backend->Load();
    if (!store.values) {
        // Copied before the reset, which destroys the backend that holds it and closes the
        // connection, so the file can then be moved.
        store.failure = store.backend->LastFailure();
        store.backend.reset();
    }
    return store;
}

// The damaged file and the log and journal that belong to it go aside
// together, so the kept copy opens as it was; the shared-memory index is
// only a cache. The mirror goes first: a kill before the file moves leaves
// the damaged file, which the next open moves again.
std::optional<std::string> KeepDamagedAside(const std::string& path) {
    if (!PlayerPrefsGeneration::Remove(path)) return std::nullopt;
    std::optional<std::string> aside = Files::KeepAside(path);
    if (!aside) return std::nullopt;
    for (const char* side : {"-wal", "-journal"}) {
        if (Files::Exists(path + side)) Files::Rename(path + side, *aside + side);
    }
    Files::Delete(path + "-shm");
    return aside;
}

}  // namespace

int PlayerPrefs::GetInt(const std::string& key, int defaultValue) { return Read<int32_t>(key, defaultValue); }

void PlayerPrefs::SetInt(const std::string& key, int value) { Write(key, PrefValue(int32_t{value})); }

float PlayerPrefs::GetFloat(const std::string& key, float defaultValue) { return Read<float>(key, defaultValue); }

void PlayerPrefs::SetFloat(const std::string& key, float value) { Write(key, PrefValue(value)); }

std::string PlayerPrefs::GetString(const std::string& key, const std::string& defaultValue) {
    return Read<std::string>(key, defaultValue);
}

void PlayerPrefs::SetString(const std::string& key, const std::string& value) { Write(key, PrefValue(value)); }

bool PlayerPrefs::HasKey(const std::string& key) {
    PrefsState& state = State();
    std::lock_guard lock(state.mutex);
    return state.values.contains(key);
}

void PlayerPrefs::DeleteKey(const std::string& key) {
    PrefsState& state = State();
    std::lock_guard lock(state.mutex);
    if (state.values.erase(key) == 0) return;
    // Replaces a pending write of the key. A key that was never saved gets a deletion too, which
    // finds nothing to remove.
    state.pending.entries.insert_or_assign(key, std::nullopt);
}

void PlayerPrefs::DeleteAll() {
    PrefsState& state = State();
    std::lock_guard lock(state.mutex);
    state.values.clear();
    // Earlier changes are moot once everything goes. Writes made afterwards join the entries,
    // which the backend applies after the wipe, so they survive.
    state.pending = PrefsChanges();
    state.pending.deleteAllFirst = true;
}

bool PlayerPrefs::Save() {
    PrefsState& state = State();
    std::lock_guard lock(state.mutex);
    if (state.openBatches > 0) return true;
    return SaveLocked(state);
}

PlayerPrefs::SaveBatch::SaveBatch() {
    PrefsState& state = State();
    std::lock_guard lock(state.mutex);
    ++state.openBatches;
}

PlayerPrefs::SaveBatch::~SaveBatch() {
    if (!m_closed) Commit();
}

bool PlayerPrefs::SaveBatch::Commit() {
    if (m_closed) return m_saved;
    m_closed = true;
    PrefsState& state = State();
    std::lock_guard lock(state.mutex);
    // With two batches open, the inner one lowers the count to 1 and leaves saving to the outer,
    // which reaches 0 and saves.
    if (--state.openBatches > 0) return m_saved = true;
    return m_saved = SaveLocked(state);
}

bool PlayerPrefs::UseFile(const std::string& path) {
    PrefsState& state = State();
    std::lock_guard lock(state.mutex);
    // The old connection closes before the new one opens, also on the same file.
    LeaveBackendLocked(state);
    std::unique_ptr<SqlitePrefsBackend> backend = SqlitePrefsBackend::Open(path);
    WarnIfWentBack(backend.get(), path);
    return InstallLocked(state, std::move(backend));
}

bool PlayerPrefs::UseMemory() { return UseBackend(std::make_unique<MemoryPrefsBackend>()); }

bool PlayerPrefs::UseBackend(std::unique_ptr<PlayerPrefsBackend> backend) {
    PrefsState& state = State();
    std::lock_guard lock(state.mutex);
    LeaveBackendLocked(state);
    return InstallLocked(state, std::move(backend));
}

PlayerPrefs::FileOpening PlayerPrefs::OpenFile(const std::string& path) {
    PrefsState& state = State();
    std::lock_guard lock(state.mutex);
    LeaveBackendLocked(state);
    FileOpening opening;
    OpenedStore store = OpenAndLoad(path);
    // Only damage gets the file moved; one that cannot be opened for another reason stays where it
    // is.
    if (!store.values && store.failure.damaged) {
        opening.reason = store.failure.reason;
        if (std::optional<std::string> aside = KeepDamagedAside(path)) {
            opening.result = FileOpening::Result::ReplacedDamaged;
            opening.keptAs = *aside;
            // Tried once more on the now free path. Should this fail too, the result turns to
            // Unusable, with the first reason and keptAs kept.
            store = OpenAndLoad(path);
        }
    }
    if (!store.values) {
        opening.result = FileOpening::Result::Unusable;
        if (opening.reason.empty()) opening.reason = store.failure.reason;
        state.backend = std::make_unique<MemoryPrefsBackend>();
        return opening;
    }
    // Cannot overwrite ReplacedDamaged: the mirror was removed with the damaged file, so the new
    // store has no record to be behind.
    if (const auto& gap = store.backend->WentBack()) {
        opening.result = FileOpening::Result::WentBack;
        opening.confirmedSaves = gap->confirmed;
        opening.foundSaves = gap->found;
    }
    state.values = std::move(*store.values);
    state.backend = std::move(store.backend);
    return opening;
}

bool PlayerPrefs::Close() {
    PrefsState& state = State();
    std::lock_guard lock(state.mutex);
    // Both steps run whatever the first one gives, so a failed save still closes the store.
    const bool saved = SaveLocked(state);
    const bool closed = BackendLocked(state).Close();
    if (!closed) Log::Error("PlayerPrefs: the store could not be closed; its last saves may be missing");
    state.pending = PrefsChanges();
    state.values.clear();
    state.backend = std::make_unique<MemoryPrefsBackend>();
    return saved && closed;
}

std::string PlayerPrefs::DefaultFilePath() { return Files::PersistentDataPath() + "/" + FILE_NAME; }

}  // namespace platform
