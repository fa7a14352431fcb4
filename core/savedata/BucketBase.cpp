/*
 * Keeps the map from registered key to owning bucket, and each bucket's table of values with its
 * changed flag. SetValue and a successful DeleteValue raise the flag, while ReplaceDataFromDisk
 * leaves it as it was. None of them checks a full key against the registered ones.
 */
#include "core/savedata/BucketBase.h"

#include <utility>

namespace TBCore::SaveData {

bool KeyBucketDict::Add(const std::string& key, BucketBase& owner) {
    // emplace leaves an existing entry alone. A bucket that registers its own key twice is
    // recorded as a duplicate too.
    if (m_owners.emplace(key, &owner).second) return true;
    m_duplicates.push_back(key);
    return false;
}

BucketBase* KeyBucketDict::Find(const std::string& key) const {
    const auto found = m_owners.find(key);
    return found == m_owners.end() ? nullptr : found->second;
}

void KeyBucketDict::Clear() {
    m_owners.clear();
    m_duplicates.clear();
}

void BucketBase::AddKeys(KeyBucketDict& /*keyBucketDict*/) {}

const Utils::JsonValue* BucketBase::GetValue(std::string_view fullKey) const { return m_data.Find(fullKey); }

void BucketBase::SetValue(std::string fullKey, Utils::JsonValue value) {
    m_data.AsTable()->Set(std::move(fullKey), std::move(value));
    m_needsSaveToDisk = true;
}

bool BucketBase::DeleteValue(std::string_view fullKey) {
    if (!m_data.AsTable()->Erase(fullKey)) return false;
    m_needsSaveToDisk = true;
    return true;
}

void BucketBase::ReplaceDataFromDisk(Utils::JsonTable data) { m_data = Utils::JsonValue(std::move(data)); }

void BucketBase::RegisterKeys(KeyBucketDict& keyBucketDict, std::initializer_list<const char*> keys) {
    for (const char* key : keys) keyBucketDict.Add(key, *this);
}

}  // namespace TBCore::SaveData
