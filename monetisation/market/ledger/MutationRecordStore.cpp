/*
 * Stores the ledger in PlayerPrefs: one JSON text per record under a key that ends in its index,
 * plus the next index and the acknowledged index as integers. MutationHistoryManager makes a group
 * of writes and deletions and then calls Flush once to save them together. Reading is strict:
 * Decode checks each field before a record may enter the ledger again, and ReadRecord skips what
 * fails.
 */
#include "monetisation/market/ledger/MutationRecordStore.h"

#include <limits>

#include "core/utils/json/JsonSerializer.h"
#include "platform/frame/Log.h"
#include "platform/storage/PlayerPrefs.h"

namespace TBMarket::Market {

using platform::PlayerPrefs;
using TBCore::Utils::JsonSerializer;
using TBCore::Utils::JsonTable;
using TBCore::Utils::JsonValue;

// The defaults of 1 here and 0 below describe an empty ledger: the first record takes index 1 and
// nothing is outstanding.
int32_t MutationRecordStore::ReadNextIndex() { return PlayerPrefs::GetInt(MUTATION_INDEX, 1); }

int32_t MutationRecordStore::ReadAcknowledgedIndex() { return PlayerPrefs::GetInt(LAST_MUTATION_INDEX, 0); }

std::string MutationRecordStore::RecordKey(int32_t index) { return TRANSACTION + std::to_string(index); }

std::optional<MutationRecordStore::Mutation> MutationRecordStore::ReadRecord(int32_t index) {
    const std::string key = RecordKey(index);
    // A missing key is an expected gap and passes without a warning, unlike a text that cannot be
    // used.
    if (!PlayerPrefs::HasKey(key)) return std::nullopt;
    std::optional<Mutation> record = Decode(PlayerPrefs::GetString(key));
    // The index inside the text must match the key, since later rewrites and deletions build the
    // key from the record's own index.
    if (!record || record->mutationIndex != index) {
        platform::Log::Warning("MutationHistoryManager: record " + std::to_string(index) +
                               " is unreadable and is skipped");
        return std::nullopt;
    }
    return record;
}

// The record and the next index belong together: without the index, loading would stop before this
// record and a later one would overwrite it.
void MutationRecordStore::WriteNewRecord(const Mutation& record, int32_t nextIndex) {
    PlayerPrefs::SetString(RecordKey(record.mutationIndex), Encode(record));
    PlayerPrefs::SetInt(MUTATION_INDEX, nextIndex);
}

void MutationRecordStore::WriteRecord(const Mutation& record) {
    PlayerPrefs::SetString(RecordKey(record.mutationIndex), Encode(record));
}

void MutationRecordStore::WriteNextIndex(int32_t nextIndex) {
    PlayerPrefs::SetInt(MUTATION_INDEX, nextIndex);
}

void MutationRecordStore::WriteAcknowledgedIndex(int32_t acknowledgedIndex) {
    PlayerPrefs::SetInt(LAST_MUTATION_INDEX, acknowledgedIndex);
}

void MutationRecordStore::DeleteRecord(int32_t index) {
    PlayerPrefs::DeleteKey(RecordKey(index));
}

void MutationRecordStore::SetRecordAside(const Mutation& record) {
    // The copy is written before the original is deleted. ReadRecord builds its keys from the
    // other prefix, so the copy is not loaded as pending again.
    PlayerPrefs::SetString(REFUSED_TRANSACTION + std::to_string(record.mutationIndex), Encode(record));
    PlayerPrefs::DeleteKey(RecordKey(record.mutationIndex));
}

void MutationRecordStore::Flush() {
    // Callers are not told of a failure; the ledger in memory carries on.
    if (!PlayerPrefs::Save()) {
        platform::Log::Error("MutationHistoryManager: saving the ledger failed; retried at the next write");
    }
}

std::string MutationRecordStore::Encode(const Mutation& record) {
    const JsonValue value(JsonTable{
        {"mutationIndex", record.mutationIndex},
        {"amount", record.amount},
        {"type", record.type},
        {"description", record.description},
        {"objectType", static_cast<int32_t>(record.objectType)},
        {"objectKey", record.objectKey},
    });
    return JsonSerializer::JsonEncode(value).value_or("");
}

std::optional<MutationRecordStore::Mutation> MutationRecordStore::Decode(const std::string& text) {
    bool success = false;
    const JsonValue value = JsonSerializer::JsonDecode(text, success);
    const JsonTable* table = value.AsTable();
    if (!success || table == nullptr) return std::nullopt;
    const auto integerAt = [table](std::string_view key) -> std::optional<int64_t> {
        const JsonValue* field = table->Find(key);
        // Only a value held as an integer counts; a number written as text is refused, not
        // converted.
        if (field == nullptr || !(field->IsInt32() || field->IsInt64())) return std::nullopt;
        return field->ToInt64();
    };
    const auto textAt = [table](std::string_view key) -> const TBCore::Utils::JsonText* {
        const JsonValue* field = table->Find(key);
        return field != nullptr ? field->AsString() : nullptr;
    };
    const auto index = integerAt("mutationIndex");
    const auto amount = integerAt("amount");
    const auto objectType = integerAt("objectType");
    const auto* type = textAt("type");
    const auto* description = textAt("description");
    const auto* objectKey = textAt("objectKey");
    // All six fields must be present with the right kind, though the description may be empty, as
    // it is for inventory records.
    if (!index || !amount || !objectType || type == nullptr || description == nullptr || objectKey == nullptr) {
        return std::nullopt;
    }
    // Checked while still 64-bit, because the cast to 32 bits below would otherwise change a
    // larger index.
    if (*index < 1 || *index > std::numeric_limits<int32_t>::max()) return std::nullopt;
    // Keeps the enum cast below to the two accepted values.
    if (*objectType != 0 && *objectType != 1) return std::nullopt;
    // The same bounds that RecordAmount applies before saving, so an amount clamped there passes
    // here.
    if (*amount < -MAX_AMOUNT || *amount > MAX_AMOUNT) return std::nullopt;
    if (*type != TYPE_TRANSACTION || objectKey->empty()) return std::nullopt;
    Mutation record;
    record.mutationIndex = static_cast<int32_t>(*index);
    record.amount = *amount;
    record.type = *type;
    record.description = *description;
    record.objectType = static_cast<Mutation::ObjectType>(*objectType);
    record.objectKey = *objectKey;
    return record;
}

}  // namespace TBMarket::Market
