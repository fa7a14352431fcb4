/*
 * Routes each typed read, write and delete to the bucket that registered the key, and moves whole
 * buckets between memory and the player preferences. Initialise must run first, because until then
 * the key index is empty: reads would answer their defaults and writes would throw. Getters look
 * up the full key in the bucket's table and convert what they find, while setters wrap the value
 * and pass through SetValue. SaveToDisk later writes the buckets marked as changed. The two lookup
 * maps hold plain pointers into m_buckets, which owns the buckets.
 */
#include "core/savedata/SaveDataManager.h"

#include <charconv>
#include <limits>
#include <utility>

#include "core/savedata/BucketFormat.h"
#include "core/savedata/FrameworkBuckets.h"
#include "core/utils/behaviours/Application.h"
#include "platform/frame/Log.h"
#include "platform/storage/PlayerPrefs.h"

namespace TBCore::SaveData {

namespace {

using platform::PlayerPrefs;
using Utils::JsonValue;

constexpr const char* LOG_PREFIX = "TBCore.SaveData.SaveDataManager: ";

// The range check runs before the narrowing cast: a stored 3000000000 exceeds 2147483647 and gives
// nothing, where the cast alone would yield -1294967296.
std::optional<int> IntFrom(const JsonValue& stored) {
    const std::optional<int64_t> number = stored.ToInt64();
    if (!number || *number < std::numeric_limits<int>::min() || *number > std::numeric_limits<int>::max()) {
        return std::nullopt;
    }
    return static_cast<int>(*number);
}

// The whole text must be the number; surrounding blanks and a leading plus
// are allowed, as a culture-invariant parse allows them.
std::optional<float> FloatFromText(std::string_view text) {
    const size_t first = text.find_first_not_of(" \t\r\n");
    // A text that is empty or all blanks stops here, so the trimming below can rely on at least
    // one character being found.
    if (first == std::string_view::npos) return std::nullopt;
    // For "  12 " first is 2 and the last non-blank is at 3, so the length is 3 - 2 + 1 = 2 and
    // "12" remains.
    text = text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
    // from_chars refuses a leading plus, so it is dropped first. "+-5" keeps its plus and is
    // refused; without the check on text[1] it would read as -5. A lone "+" is refused too.
    if (text.size() > 1 && text[0] == '+' && text[1] != '-') text.remove_prefix(1);
    float value = 0.0f;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Two conditions must hold: the number was in range, and parsing reached the end. "12abc"
    // parses as 12 but stops early, so it gives nothing.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// A stored float is returned as it is, without a detour through double. The other number kinds are
// narrowed from double at the end, which can round them.
std::optional<float> FloatFrom(const JsonValue& stored) {
    if (const float* number = stored.AsFloat()) return *number;
    if (const auto* text = stored.AsString()) return FloatFromText(*text);
    if (const std::optional<double> number = stored.ToDouble()) return static_cast<float>(*number);
    return std::nullopt;
}

// Decimal digits with an optional sign; anything else, or a value beyond 64
// bits, does not convert.
int64_t LongFromText(std::string_view text) {
    // Blanks are not trimmed here, unlike in FloatFromText, so " 5" reads as 0.
    if (text.size() > 1 && text[0] == '+' && text[1] != '-') text.remove_prefix(1);
    int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return 0;
    return value;
}

}  // namespace

SaveDataManager::SaveDataManager() = default;
SaveDataManager::~SaveDataManager() = default;

// The order matters. Buckets must exist before their keys can be registered, and all are loaded
// before the transfer hooks run, so a hook can work with any bucket's stored data. Old keys go
// after the transfers, and the duplicate check comes last because it may throw.
void SaveDataManager::Initialise(IDelegate* del) {
    m_delegate = del;
    m_buckets.clear();
    m_keyBucketDict.Clear();
    m_storageKeyBucketDict.clear();
    CreateBuckets();
    RegisterKeys();
    LoadBuckets();
    TransferAnyDataBetweenBuckets();
    for (const auto& bucket : m_buckets) bucket->RemoveAnyOldKeys();
    ThrowOnDuplicateKeys();
}

// ---- typed reads and writes ----

int SaveDataManager::GetInt(const std::string& key, const std::string& subKey, int defaultValue) const {
    const BucketBase* bucket = GetBucketForKey(key);
    // An unregistered key answers the default straight away; the plain preference is not consulted
    // for it.
    if (bucket == nullptr) return defaultValue;
    if (const JsonValue* stored = bucket->GetValue(FullKey(key, subKey))) {
        // A value the bucket holds settles the answer: if it does not convert, the caller gets the
        // default and not the plain preference below.
        return IntFrom(*stored).value_or(defaultValue);
    }
    return PlayerPrefs::GetInt(key, defaultValue);
}

void SaveDataManager::SetInt(const std::string& key, const std::string& subKey, int value) {
    SetValue(key, subKey, JsonValue(value));
}

bool SaveDataManager::GetBool(const std::string& key, const std::string& subKey, bool defaultValue) const {
    // The default travels as 1 or 0 and comes back through the same comparison. A stored 2 reads
    // as false, even when the default is true.
    return GetInt(key, subKey, defaultValue ? 1 : 0) == 1;
}

void SaveDataManager::SetBool(const std::string& key, const std::string& subKey, bool value) {
    SetValue(key, subKey, JsonValue(value ? 1 : 0));
}

float SaveDataManager::GetFloat(const std::string& key, const std::string& subKey, float defaultValue) const {
    const BucketBase* bucket = GetBucketForKey(key);
    if (bucket == nullptr) return defaultValue;
    if (const JsonValue* stored = bucket->GetValue(FullKey(key, subKey))) {
        return FloatFrom(*stored).value_or(defaultValue);
    }
    return PlayerPrefs::GetFloat(key, defaultValue);
}

void SaveDataManager::SetFloat(const std::string& key, const std::string& subKey, float value) {
    SetValue(key, subKey, JsonValue(value));
}

std::optional<std::string> SaveDataManager::GetString(const std::string& key, const std::string& subKey,
                                                      std::optional<std::string> defaultValue) const {
    const BucketBase* bucket = GetBucketForKey(key);
    if (bucket == nullptr) return defaultValue;
    if (const JsonValue* stored = bucket->GetValue(FullKey(key, subKey))) {
        // A stored null is a value in its own right, written by SetString without a text, so it
        // answers none instead of the default.
        if (stored->IsNull()) return std::nullopt;
        if (const auto* text = stored->AsString()) return *text;
        return defaultValue;
    }
    // The preference call takes a plain string and could not hand back an empty default, so
    // presence is tested first and an absent preference returns the default unchanged, none
    // included.
    if (!PlayerPrefs::HasKey(key)) return defaultValue;
    return PlayerPrefs::GetString(key, defaultValue.value_or(std::string()));
}

void SaveDataManager::SetString(const std::string& key, const std::string& subKey,
                                std::optional<std::string> value) {
    SetValue(key, subKey, value ? JsonValue(std::move(*value)) : JsonValue());
}

int64_t SaveDataManager::GetLong(const std::string& key, const std::string& subKey, int64_t defaultValue) const {
    const BucketBase* bucket = GetBucketForKey(key);
    if (bucket == nullptr) return defaultValue;
    const JsonValue* stored = bucket->GetValue(FullKey(key, subKey));
    if (stored == nullptr) return defaultValue;
    const auto* text = stored->AsString();
    // Text that fails to convert gives 0, not the default; the default stands for an absent value
    // or one that is no text.
    return text == nullptr ? defaultValue : LongFromText(*text);
}

void SaveDataManager::SetLong(const std::string& key, const std::string& subKey, int64_t value) {
    SetValue(key, subKey, JsonValue(std::to_string(value)));
}

void SaveDataManager::SetValue(const std::string& key, const std::string& subKey, JsonValue value) {
    // BucketForWrite throws before the table is touched, so a write under an unregistered key
    // leaves every bucket as it was.
    BucketForWrite(key).SetValue(FullKey(key, subKey), std::move(value));
}

void SaveDataManager::DeleteKey(const std::string& key, const std::string& subKey) {
    BucketForWrite(key).DeleteValue(FullKey(key, subKey));
}

// ---- saving ----

void SaveDataManager::SaveToDisk() {
    // Fetched once, so that all buckets written in this pass carry the same version.
    const std::string version = Utils::Application::GetApplicationVersion();
    for (const auto& bucket : m_buckets) {
        if (!bucket->NeedsSaveToDisk()) continue;
        const std::optional<std::string> text = BucketFormat::Write(bucket->GetDataValue(), version);
        if (!text) {
            // Kept marked, so nothing is lost before the value is mended.
            platform::Log::Error(std::string(LOG_PREFIX) + "bucket " + bucket->GetBucketKey() +
                                 " cannot be written: a value is nested too deeply");
            // One bucket that fails does not hold up the rest. It skips the clearing below, so the
            // next SaveToDisk tries it again.
            continue;
        }
        PlayerPrefs::SetString(bucket->GetBucketKey(), *text);
        // The mark is cleared only after the text has been handed to the preferences.
        bucket->ClearNeedsSaveToDisk();
    }
}

// ---- buckets and keys ----

BucketBase* SaveDataManager::GetBucketForKey(const std::string& key) const { return m_keyBucketDict.Find(key); }

// The pointers stay owned by the manager and become invalid when it is destroyed or when
// Initialise runs again and clears the buckets.
std::vector<const BucketBase*> SaveDataManager::GetBuckets() const {
    std::vector<const BucketBase*> buckets;
    buckets.reserve(m_buckets.size());
    for (const auto& bucket : m_buckets) buckets.push_back(bucket.get());
    return buckets;
}

std::string SaveDataManager::FullKey(const std::string& key, const std::string& subKey) {
    return subKey.empty() ? key : key + subKey;
}

// The order here decides who wins a clash: the framework's buckets are added first, so they keep a
// bucket key or save key that a project bucket also claims. Being called from Initialise and not
// from the constructor, an override in a derived class takes effect.
void SaveDataManager::CreateBuckets() {
    AddBucket(std::make_unique<BucketDevice>());
    AddBucket(std::make_unique<BucketUseStats>());
    AddBucket(std::make_unique<BucketDebug>());
    AddBucket(std::make_unique<BucketAds>());
    AddBucket(std::make_unique<BucketGDPR>());
    AddBucket(std::make_unique<BucketProducts>());
    AddBucket(std::make_unique<BucketSpecialOffer>());
    AddBucket(std::make_unique<BucketSubscription>());
    AddBucket(std::make_unique<BucketCrossPromotion>());
    AddBucket(std::make_unique<BucketAudio>());
    AddBucket(std::make_unique<BucketRating>());
    AddBucket(std::make_unique<BucketHaptic>());
    AddBucket(std::make_unique<BucketClientAB>());
    AddBucket(std::make_unique<BucketAnalyticsProviderLocalStorage>());
    // Without a delegate the framework's buckets alone make up the store.
    if (m_delegate == nullptr) return;
    std::vector<std::unique_ptr<BucketBase>> projectBuckets;
    m_delegate->CreateProjectBuckets(projectBuckets);
    for (auto& bucket : projectBuckets) AddBucket(std::move(bucket));
}

void SaveDataManager::TransferAnyDataBetweenBuckets() {
    for (const auto& bucket : m_buckets) bucket->TransferAnyKeysToAnotherBucket();
}

// A null bucket is skipped, which also covers null entries from the delegate. A rejected duplicate
// is destroyed on return, so its keys are never registered.
void SaveDataManager::AddBucket(std::unique_ptr<BucketBase> bucket) {
    if (bucket == nullptr) return;
    const std::string bucketKey = bucket->GetBucketKey();
    // The raw pointer is taken before the bucket moves into m_buckets. Moving a unique_ptr does
    // not relocate the object, so the pointer stays valid even when the vector grows.
    if (!m_storageKeyBucketDict.emplace(bucketKey, bucket.get()).second) {
        platform::Log::Warning(std::string(LOG_PREFIX) + "a second bucket with the bucket key " + bucketKey +
                               " is ignored");
        return;
    }
    m_buckets.push_back(std::move(bucket));
}

void SaveDataManager::RegisterKeys() {
    for (const auto& bucket : m_buckets) bucket->AddKeys(m_keyBucketDict);
}

void SaveDataManager::ThrowOnDuplicateKeys() const {
    const std::vector<std::string>& duplicates = m_keyBucketDict.GetDuplicates();
    if (duplicates.empty()) return;
    std::string names;
    // Builds a quoted list: the keys a and b become "a", "b", with the separator left out before
    // the first.
    for (const std::string& key : duplicates) names += (names.empty() ? "\"" : ", \"") + key + "\"";
    throw DuplicateKeyError(std::string(LOG_PREFIX) + "save keys registered by two buckets: " + names +
                            "; each stays with the bucket that registered it first");
}

// ---- loading ----

void SaveDataManager::LoadBuckets() {
    for (const auto& bucket : m_buckets) {
        LoadBucket(*bucket);
        // Runs right after its own bucket is loaded, also when the stored text was unreadable.
        // Later buckets are not loaded yet, so work across buckets belongs in the transfer hook.
        bucket->ProcessDataFromDisk();
    }
}

void SaveDataManager::LoadBucket(BucketBase& bucket) {
    const std::string text = PlayerPrefs::GetString(bucket.GetBucketKey(), "");
    BucketFormat::ReadResult result = BucketFormat::Read(text);
    if (result.table) {
        bucket.ReplaceDataFromDisk(std::move(*result.table));
        return;
    }
    KeepUnreadableText(bucket, text, result.error);
}

// The bucket starts empty, and its next save replaces the stored text, so
// the text goes aside first. The first unreadable text is never replaced:
// it most likely holds the player's long-kept progress. A later, different
// one (progress made after that reset) goes to the latest-backup key.
void SaveDataManager::KeepUnreadableText(const BucketBase& bucket, const std::string& text,
                                         const std::string& reason) const {
    const std::string bucketKey = bucket.GetBucketKey();
    const std::string firstBackup = bucketKey + UNREADABLE_BACKUP_SUFFIX;
    std::string backupKey = firstBackup;
    // If text A fails, it is kept under the first key. If A fails again, the texts match and the
    // same key is rewritten unchanged. A different text B goes to the latest key, where a later C
    // would replace it.
    if (PlayerPrefs::HasKey(firstBackup) && PlayerPrefs::GetString(firstBackup, "") != text) {
        backupKey = bucketKey + UNREADABLE_LATEST_BACKUP_SUFFIX;
    }
    PlayerPrefs::SetString(backupKey, text);
    platform::Log::Error(std::string(LOG_PREFIX) + "stored bucket " + bucketKey + " cannot be read (" + reason +
                         "); it starts empty and its text is kept under " + backupKey);
}

// ---- helpers ----

BucketBase& SaveDataManager::BucketForWrite(const std::string& key) const {
    BucketBase* bucket = GetBucketForKey(key);
    if (bucket == nullptr) {
        throw UnregisteredKeyError(std::string(LOG_PREFIX) + "save key \"" + key + "\" is registered by no bucket");
    }
    return *bucket;
}

void SaveDataManager::StoreHolderText(const std::string& key, const std::string& subKey,
                                      std::optional<std::string> written) {
    // A missing text means the holder could not be encoded; returning here leaves the previously
    // stored collection in place.
    if (!written) {
        platform::Log::Error(std::string(LOG_PREFIX) + "the collection for \"" + key + "\" cannot be written");
        return;
    }
    // Only the unregistered key is caught; any other exception still reaches the caller.
    try {
        SetString(key, subKey, std::move(written));
    } catch (const UnregisteredKeyError& error) {
        platform::Log::Error(error.what());
    }
}

}  // namespace TBCore::SaveData
