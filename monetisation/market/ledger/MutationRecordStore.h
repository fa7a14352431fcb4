// Where the change ledger keeps its records: plain player preferences, one
// per record plus the next index and the last index the back end applied.
// Writes are staged; Flush saves them in one transaction, which the ledger
// does at the end of each of its operations, so a record a caller was told
// about survives a crash and an operation never lands half. A record read
// back is checked before it is trusted.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "server/requests/PartialOnlineData.h"

namespace TBMarket::Market {

class MutationRecordStore {
public:
    using Mutation = TBServer::Requests::PartialOnlineData::Mutation;

    static constexpr const char* MUTATION_INDEX = "transhist_transaction_id";
    static constexpr const char* LAST_MUTATION_INDEX = "last_transhist_transaction_id";
    static constexpr const char* TRANSACTION = "transhist_transaction_";
    // Records of an upload the back end refused as invalid, kept for support
    // under their index; never uploaded again.
    static constexpr const char* REFUSED_TRANSACTION = "transhist_refused_";
    static constexpr const char* TYPE_TRANSACTION = "transaction";
    // The largest amount the record and upload texts keep exact: the JSON
    // writer turns integers of 16 digits and more into doubles.
    static constexpr int64_t MAX_AMOUNT = 999'999'999'999'999;

    static int32_t ReadNextIndex();
    static int32_t ReadAcknowledgedIndex();

    // None when the preference is absent, does not parse, or holds a record
    // of another index, type, kind or key (logged, except absent).
    static std::optional<Mutation> ReadRecord(int32_t index);

    static void WriteNewRecord(const Mutation& record, int32_t nextIndex);
    static void WriteRecord(const Mutation& record);
    static void WriteNextIndex(int32_t nextIndex);
    static void WriteAcknowledgedIndex(int32_t acknowledgedIndex);
    static void DeleteRecord(int32_t index);
    static void SetRecordAside(const Mutation& record);
    // Saves what was staged; a failure is logged and the changes stay
    // staged for the next flush.
    static void Flush();

    // The record as its preference holds it, and back.
    static std::string Encode(const Mutation& record);
    static std::optional<Mutation> Decode(const std::string& text);

    static std::string RecordKey(int32_t index);
};

}  // namespace TBMarket::Market
