// Base of every save bucket: a table of saved values stored as one text in
// the player preferences, under the bucket's own key. A bucket owns a fixed
// set of registered keys; a value sits under its key, or the key directly
// followed by a sub-key.
#pragma once

#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/utils/json/JsonValue.h"

namespace TBCore::SaveData {

class BucketBase;

// Raised when a second bucket registers a key that another bucket owns.
class DuplicateKeyError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// Registered key -> the bucket that owns it. The first bucket to register a
// key keeps it; each later attempt is remembered for the store to report.
class KeyBucketDict {
public:
    // False, and the key stays with its first owner, when it is taken.
    bool Add(const std::string& key, BucketBase& owner);
    BucketBase* Find(const std::string& key) const;
    size_t Size() const { return m_owners.size(); }
    const std::vector<std::string>& GetDuplicates() const { return m_duplicates; }
    void Clear();

private:
    std::unordered_map<std::string, BucketBase*> m_owners;
    std::vector<std::string> m_duplicates;
};

class BucketBase {
public:
    static constexpr const char* KEY_VERSION = "version";
    static constexpr const char* KEY_COMPRESSED = "compressed";
    static constexpr const char* KEY_DATA = "data";

    BucketBase() = default;
    virtual ~BucketBase() = default;
    BucketBase(const BucketBase&) = delete;
    BucketBase& operator=(const BucketBase&) = delete;

    // Registers the bucket's keys with itself as owner; the base has none.
    virtual void AddKeys(KeyBucketDict& keyBucketDict);
    virtual void RemoveAnyOldKeys() {}
    virtual void TransferAnyKeysToAnotherBucket() {}
    // Also the name of the bucket's player preference.
    virtual std::string GetBucketKey() const = 0;
    // Runs right after the bucket was loaded.
    virtual void ProcessDataFromDisk() {}

    // The value under a full key (key plus sub-key), or null.
    const Utils::JsonValue* GetValue(std::string_view fullKey) const;
    // Adds or replaces, and marks the bucket changed even when the value is
    // the one already stored.
    void SetValue(std::string fullKey, Utils::JsonValue value);
    // Removes the value and marks the bucket changed; false, changing
    // nothing, when the bucket does not hold the full key.
    bool DeleteValue(std::string_view fullKey);

    const Utils::JsonTable& GetData() const { return *m_data.AsTable(); }
    // The same table as one value, as the codec writes it.
    const Utils::JsonValue& GetDataValue() const { return m_data; }
    bool NeedsSaveToDisk() const { return m_needsSaveToDisk; }

    // The table read from storage; loading does not mark the bucket changed.
    void ReplaceDataFromDisk(Utils::JsonTable data);
    // After the bucket was written.
    void ClearNeedsSaveToDisk() { m_needsSaveToDisk = false; }

protected:
    // Adds each key, in order, with this bucket as its owner.
    void RegisterKeys(KeyBucketDict& keyBucketDict, std::initializer_list<const char*> keys);

    // Always a table; kept as a value so a save writes it without a copy.
    Utils::JsonValue m_data = Utils::JsonValue::MakeTable();
    bool m_needsSaveToDisk = false;
};

}  // namespace TBCore::SaveData
