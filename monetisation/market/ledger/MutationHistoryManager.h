// The market's ledger of bank and inventory changes the back end has not yet
// acknowledged. Each change is a numbered record, saved at once, counted into
// a pending sum per key and uploaded in batches; the back end answers the
// highest index it applied and those records are dropped. Amounts and sums
// are 64-bit and saturate. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "monetisation/market/ledger/MutationRecordStore.h"
#include "server/requests/PartialOnlineData.h"

namespace TBServer::Server {
class ResponseObjectHandler;
}

namespace TBMarket::Market {

class MutationHistoryManager {
public:
    static constexpr const char* kTypeName = "TBMarket.Market.MutationHistoryManager";

    using Mutation = TBServer::Requests::PartialOnlineData::Mutation;
    using ObjectType = Mutation::ObjectType;

    static constexpr const char* MUTATION_INDEX = MutationRecordStore::MUTATION_INDEX;
    static constexpr const char* LAST_MUTATION_INDEX = MutationRecordStore::LAST_MUTATION_INDEX;
    static constexpr const char* TRANSACTION = MutationRecordStore::TRANSACTION;
    static constexpr const char* TYPE_TRANSACTION = MutationRecordStore::TYPE_TRANSACTION;
    static constexpr int32_t DEFAULT_TIMEOUT = 10000;
    static constexpr int32_t DEFAULT_POSITIVE_MUTATIONS_COUNT = 10;

    MutationHistoryManager();
    ~MutationHistoryManager();
    MutationHistoryManager(const MutationHistoryManager&) = delete;
    MutationHistoryManager& operator=(const MutationHistoryManager&) = delete;

    // Loads the pending records and uploads them.
    void Initialise();

    // False for an amount of 0 (nothing journalled). The description is not journalled.
    bool DoBankTransaction(const std::string& currencyId, int64_t amount, const std::string& description);
    bool DoInventoryTransaction(const std::string& inventoryCode, int64_t amount);

    // Pending sums: cached, computed when absent.
    int64_t GetBankMutation(const std::string& currencyId);
    int64_t GetInventoryMutation(const std::string& inventoryCode);
    // Summed afresh.
    int64_t GetInventoryItemBalance(const std::string& code) const;
    int64_t CalculateMutation(const std::string& key, ObjectType objectType);
    int64_t CalculateBankMutation(const std::string& key);
    int64_t CalculateInventoryMutation(const std::string& key);

    int64_t GetMutationCap(const std::string& key, ObjectType objectType) const;
    void SetMutationCap(const std::string& key, ObjectType objectType, int64_t cap);

    bool AddMutation(ObjectType objectType, const std::string& mutationType, const std::string& key, int64_t amount,
                     const std::string& description);
    bool TimeOut() const;
    void SetLastMutation(const Mutation& mutation);
    void RequestSendToServer(bool forceSend);
    void ClearQueue(int32_t untilMutationIndex);

    // State read by tests and the market.
    int32_t GetCurrentMutationIndex() const { return m_currentMutationIndex; }
    int32_t GetLastMutationIndexSent() const { return m_lastMutationIndexSent; }
    bool GetCanSendToServer() const { return m_canSendToServer; }
    int32_t GetTimeOutMax() const { return m_timeOutMax; }
    int32_t GetMutationCountMax() const { return m_mutationCountMax; }
    // Every pending record, in ascending index.
    std::vector<Mutation> GetPendingMutations() const;

private:
    using MutationTree = std::map<std::string, std::vector<Mutation>>;

    void LoadSettings();
    void LoadRecords();
    // False when no index is left for a new record.
    bool AddMutationInternal(ObjectType objectType, const std::string& mutationType, const std::string& key,
                             int64_t amount, const std::string& description);
    bool IsRequiredNewTransaction(ObjectType objectType, const std::string& mutationType, const std::string& key,
                                  int64_t amount) const;
    void CheckIfNeedsSendToServer(int64_t amount);
    void OnUploadSucceeded(const std::shared_ptr<TBServer::Server::ResponseObjectHandler>& handler);
    void OnUploadFailed(const std::vector<int32_t>& uploadedIndices, int32_t code);
    void SetRecordsAside(const std::vector<int32_t>& indices);
    bool CanJournalOffline(ObjectType objectType, const std::string& key, int64_t amount);

    MutationTree& TreeOf(ObjectType objectType);
    const MutationTree& TreeOf(ObjectType objectType) const;
    std::map<std::string, int64_t>& SumsOf(ObjectType objectType);
    std::map<std::string, int64_t>& CapsOf(ObjectType objectType);
    const std::map<std::string, int64_t>& CapsOf(ObjectType objectType) const;

    std::map<std::string, int64_t> m_bankCapTree;
    std::map<std::string, int64_t> m_inventoryCapTree;
    MutationTree m_bankMutationTree;
    MutationTree m_inventoryMutationTree;
    Mutation m_lastMutation;
    bool m_lastMutationIsValid = false;
    std::map<std::string, int64_t> m_bankMutationValue;
    std::map<std::string, int64_t> m_inventoryMutationValue;
    int32_t m_lastMutationIndexSent = 0;
    int32_t m_currentMutationIndex = 1;
    int64_t m_timeStamp = 0;
    bool m_canSendToServer = false;
    int32_t m_positiveMutationCount = 0;
    int32_t m_timeOutMax = DEFAULT_TIMEOUT;
    int32_t m_mutationCountMax = DEFAULT_POSITIVE_MUTATIONS_COUNT;
    // Answers that arrive after the ledger is gone are dropped.
    std::shared_ptr<const int> m_alive = std::make_shared<const int>(0);
};

}  // namespace TBMarket::Market
