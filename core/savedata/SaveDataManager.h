// The player's persistent values. Every value lives in a bucket that
// registered its key; each bucket is stored as one text in the player
// preferences, a small JSON envelope around the gzip-packed, Base64 JSON of
// its table. Values are addressed by a registered key and an optional
// sub-key; the full key is the key directly followed by the sub-key, and the
// bucket is always found by the key alone.
//
// Reads touch only the in-memory tables; SaveToDisk writes the changed
// buckets into the preferences, and the caller then flushes those
// (platform::PlayerPrefs::Save). Main thread only.
//
// An int, float or text that its bucket does not hold is answered from a
// plain player preference named by the key, when there is one, on every read
// until the bucket holds the full key.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/savedata/BucketBase.h"
#include "core/savedata/SaveHolders.h"
#include "core/utils/json/JsonValue.h"

namespace TBCore::SaveData {

// A write or delete under a key that no bucket registered: a programming
// error. Nothing was changed.
class UnregisteredKeyError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

class SaveDataManager {
public:
    static constexpr const char* kTypeName = "TBCore.SaveData.SaveDataManager";

    // The scene-side save interface: hands over the game's own buckets.
    class IDelegate {
    public:
        virtual ~IDelegate() = default;
        // Appends the game's buckets, in the order they are to be created.
        virtual void CreateProjectBuckets(std::vector<std::unique_ptr<BucketBase>>& bucketsToAdd) = 0;
    };

    template <typename T>
    using ListSaveHolder = SaveData::ListSaveHolder<T>;
    template <typename K, typename V>
    using TemplateDictionary = SaveData::TemplateDictionary<K, V>;

    // Kept beside a bucket's preference when its stored text could not be
    // read, so the next save (which rewrites the bucket) loses nothing: the
    // first unreadable text under BUCKET_KEY + UNREADABLE_BACKUP_SUFFIX, never
    // replaced; a later, different one under BUCKET_KEY +
    // UNREADABLE_LATEST_BACKUP_SUFFIX, replacing the one before it.
    static constexpr const char* UNREADABLE_BACKUP_SUFFIX = "_unreadable_backup";
    static constexpr const char* UNREADABLE_LATEST_BACKUP_SUFFIX = "_unreadable_backup_latest";

    SaveDataManager();
    virtual ~SaveDataManager();
    SaveDataManager(const SaveDataManager&) = delete;
    SaveDataManager& operator=(const SaveDataManager&) = delete;

    // Creates the framework's buckets, then the delegate's (it may be null),
    // registers their keys and loads each bucket. Called once. A key
    // registered twice stays with its first bucket; the DuplicateKeyError
    // naming it is raised once every bucket has loaded, so the store is whole
    // even then. An unreadable stored bucket starts empty (logged, its text
    // kept aside) and never stops the others.
    void Initialise(IDelegate* del);

    // A value stored as a 32-bit integer, or any integer that fits; any
    // other kind answers the default.
    int GetInt(const std::string& key, const std::string& subKey, int defaultValue) const;
    void SetInt(const std::string& key, const std::string& subKey, int value);
    // True exactly when the integer read (default 1 or 0) is 1.
    bool GetBool(const std::string& key, const std::string& subKey, bool defaultValue) const;
    // Stored as the integer 1 or 0.
    void SetBool(const std::string& key, const std::string& subKey, bool value);
    // Any number, or a text that is one; otherwise the default.
    float GetFloat(const std::string& key, const std::string& subKey, float defaultValue) const;
    void SetFloat(const std::string& key, const std::string& subKey, float value);
    // A stored text, or none for a stored null; any other kind answers the
    // default.
    std::optional<std::string> GetString(const std::string& key, const std::string& subKey,
                                         std::optional<std::string> defaultValue) const;
    // None stores null.
    void SetString(const std::string& key, const std::string& subKey, std::optional<std::string> value);
    // Stored as decimal text: a text that does not convert reads as 0; any
    // other stored kind, and an absent value, answer the default. No plain
    // preference is consulted.
    int64_t GetLong(const std::string& key, const std::string& subKey, int64_t defaultValue) const;
    void SetLong(const std::string& key, const std::string& subKey, int64_t value);
    // Puts the value under the full key as it is, and marks the bucket
    // changed, also when the value equals the stored one. The codec writes
    // integers of 10^15 and more as floats, so 64-bit values belong in text
    // (SetLong).
    void SetValue(const std::string& key, const std::string& subKey, Utils::JsonValue value);

    // Never throws: an unreadable text gives an empty list.
    template <typename T>
    std::vector<T> GetList(const std::string& key, const std::string& subKey) const;
    // Stores nothing, logged, when the key is unregistered or the list
    // cannot be written.
    template <typename T>
    void SetList(const std::string& key, const std::string& subKey, const std::vector<T>& list);
    // The pairs read before the first failure (an unreadable text, fewer
    // values than keys, a repeated key).
    template <typename K, typename V>
    std::map<K, V> GetDictionary(const std::string& key, const std::string& subKey) const;
    // Keys and values in the map's order (sorted by key). Stores nothing,
    // logged, when the key is unregistered or an entry cannot be written.
    template <typename K, typename V>
    void SetDictionary(const std::string& key, const std::string& subKey, const std::map<K, V>& dictionary);

    // Removes the value under the full key when the bucket holds it. A plain
    // preference of the same name is left alone, so it may answer again.
    void DeleteKey(const std::string& key, const std::string& subKey);

    // Writes every changed bucket, in creation order, into its preference.
    void SaveToDisk();

    // The bucket that registered the key, or null.
    BucketBase* GetBucketForKey(const std::string& key) const;
    // The buckets in creation order.
    std::vector<const BucketBase*> GetBuckets() const;

    // The full key: the key directly followed by the sub-key.
    static std::string FullKey(const std::string& key, const std::string& subKey);

protected:
    // Adds the framework's buckets, then the delegate's.
    virtual void CreateBuckets();
    // Runs each bucket's transfer hook, in creation order.
    virtual void TransferAnyDataBetweenBuckets();

    // Ignored when its bucket key is already taken: the first bucket keeps it.
    void AddBucket(std::unique_ptr<BucketBase> bucket);

private:
    void RegisterKeys();
    void LoadBuckets();
    void LoadBucket(BucketBase& bucket);
    void KeepUnreadableText(const BucketBase& bucket, const std::string& text, const std::string& reason) const;
    void ThrowOnDuplicateKeys() const;

    BucketBase& BucketForWrite(const std::string& key) const;
    // SetString for a list or dictionary text, with an unregistered key
    // logged instead of raised.
    void StoreHolderText(const std::string& key, const std::string& subKey, std::optional<std::string> text);

    // Asked only while initialising: the scene's component may be gone later.
    IDelegate* m_delegate = nullptr;
    std::vector<std::unique_ptr<BucketBase>> m_buckets;
    KeyBucketDict m_keyBucketDict;
    std::unordered_map<std::string, BucketBase*> m_storageKeyBucketDict;
};

template <typename T>
std::vector<T> SaveDataManager::GetList(const std::string& key, const std::string& subKey) const {
    const std::optional<std::string> text = GetString(key, subKey, std::string());
    if (!text || text->empty()) return {};
    std::optional<ListSaveHolder<T>> holder = ListSaveHolder<T>::FromJson(*text);
    if (!holder) return {};
    return std::move(holder->savedList);
}

template <typename T>
void SaveDataManager::SetList(const std::string& key, const std::string& subKey, const std::vector<T>& list) {
    StoreHolderText(key, subKey, ListSaveHolder<T>{list}.ToJson());
}

template <typename K, typename V>
std::map<K, V> SaveDataManager::GetDictionary(const std::string& key, const std::string& subKey) const {
    std::map<K, V> dictionary;
    const std::optional<std::string> text = GetString(key, subKey, std::string());
    if (!text || text->empty()) return dictionary;
    const std::optional<TemplateDictionary<K, V>> holder = TemplateDictionary<K, V>::FromJson(*text);
    if (!holder) return dictionary;
    for (size_t i = 0; i < holder->key.size() && i < holder->value.size(); ++i) {
        if (!dictionary.emplace(holder->key[i], holder->value[i]).second) break;
    }
    return dictionary;
}

template <typename K, typename V>
void SaveDataManager::SetDictionary(const std::string& key, const std::string& subKey,
                                    const std::map<K, V>& dictionary) {
    TemplateDictionary<K, V> holder;
    holder.key.reserve(dictionary.size());
    holder.value.reserve(dictionary.size());
    for (const auto& [entryKey, entryValue] : dictionary) {
        holder.key.push_back(entryKey);
        holder.value.push_back(entryValue);
    }
    StoreHolderText(key, subKey, holder.ToJson());
}

}  // namespace TBCore::SaveData
