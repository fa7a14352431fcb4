// Shared by the save store's suites: a bucket built from a key list, a
// delegate handing over such buckets, fresh in-memory preferences, and a way
// to look inside a stored bucket text.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/savedata/SaveDataManager.h"
#include "core/utils/compression/Compression.h"
#include "core/utils/json/JsonSerializer.h"
#include "platform/storage/PlayerPrefs.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestStorage.h"

namespace savedatatest {

using TBCore::SaveData::BucketBase;
using TBCore::SaveData::KeyBucketDict;
using TBCore::SaveData::SaveDataManager;
using TBCore::Utils::JsonTable;
using TBCore::Utils::JsonValue;

class TestBucket : public BucketBase {
public:
    TestBucket(std::string bucketKey, std::vector<std::string> keys)
        : m_bucketKey(std::move(bucketKey)), m_keys(std::move(keys)) {}

    void AddKeys(KeyBucketDict& keyBucketDict) override {
        for (const std::string& key : m_keys) keyBucketDict.Add(key, *this);
    }
    std::string GetBucketKey() const override { return m_bucketKey; }

private:
    std::string m_bucketKey;
    std::vector<std::string> m_keys;
};

struct BucketSpec {
    std::string bucketKey;
    std::vector<std::string> keys;
};

class ProjectBuckets : public SaveDataManager::IDelegate {
public:
    explicit ProjectBuckets(std::vector<BucketSpec> specs) : m_specs(std::move(specs)) {}

    void CreateProjectBuckets(std::vector<std::unique_ptr<BucketBase>>& bucketsToAdd) override {
        for (const BucketSpec& shape : m_specs) {
            bucketsToAdd.push_back(std::make_unique<TestBucket>(shape.bucketKey, shape.keys));
        }
    }

private:
    std::vector<BucketSpec> m_specs;
};

// The table packed inside a stored bucket text, or empty when the text is
// not the current envelope.
inline std::optional<JsonTable> PackedTable(const std::string& storedText) {
    const JsonValue envelope = TBCore::Utils::JsonSerializer::JsonDecode(storedText);
    const JsonValue* data = envelope.Find(BucketBase::KEY_DATA);
    if (data == nullptr || !data->IsString()) return std::nullopt;
    const JsonValue table =
        TBCore::Utils::JsonSerializer::JsonDecode(TBCore::Utils::Compression::DecompressStringGZip(*data->AsString()));
    if (!table.IsTable()) return std::nullopt;
    return *table.AsTable();
}

// A stored bucket text in the current envelope holding this table.
inline std::string EnvelopeOf(const std::string& tableJson) {
    JsonTable envelope{{BucketBase::KEY_VERSION, JsonValue("1.0")},
                       {BucketBase::KEY_COMPRESSED, JsonValue(true)},
                       {BucketBase::KEY_DATA, JsonValue(TBCore::Utils::Compression::CompressStringGZip(tableJson))}};
    return *TBCore::Utils::JsonSerializer::JsonEncode(JsonValue(std::move(envelope)));
}

class SaveStoreTest : public ::testing::Test {
protected:
    SaveStoreTest() { testsupport::UseMemoryStorage(); }

    // A new store over whatever the preferences hold now.
    SaveDataManager& Boot(SaveDataManager::IDelegate* del = nullptr) {
        m_store = std::make_unique<SaveDataManager>();
        m_store->Initialise(del);
        return *m_store;
    }

    std::unique_ptr<SaveDataManager> m_store;
    testsupport::LogCapture m_log;
};

}  // namespace savedatatest
