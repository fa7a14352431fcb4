// Feeds arbitrary text as a stored bucket to the save store's loader, over
// in-memory preferences. Loading must never fail the store: an unreadable
// text is kept aside exactly as it was, and whatever did load is written
// back in a form that loads again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/savedata/SaveDataManager.h"
#include "platform/storage/PlayerPrefs.h"

using platform::PlayerPrefs;
using TBCore::SaveData::SaveDataManager;

namespace {

constexpr const char* BUCKET = "GDPR";
const std::string BACKUP = std::string(BUCKET) + SaveDataManager::UNREADABLE_BACKUP_SUFFIX;

void Check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool inMemory = PlayerPrefs::UseMemory();
    (void)inMemory;
    PlayerPrefs::DeleteAll();
    const std::string text(reinterpret_cast<const char*>(data), size);
    PlayerPrefs::SetString(BUCKET, text);

    SaveDataManager store;
    store.Initialise(nullptr);
    if (PlayerPrefs::HasKey(BACKUP)) Check(PlayerPrefs::GetString(BACKUP) == text);

    store.SetInt("agreed_", "fuzz", 1);
    store.SaveToDisk();
    PlayerPrefs::DeleteKey(BACKUP);
    SaveDataManager reloaded;
    reloaded.Initialise(nullptr);
    Check(!PlayerPrefs::HasKey(BACKUP));
    Check(reloaded.GetInt("agreed_", "fuzz", 0) == 1);
    return 0;
}
