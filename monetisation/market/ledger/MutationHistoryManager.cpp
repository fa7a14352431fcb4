/*
 * Journals each bank or inventory change as a numbered record before offering it to the back end.
 * A transaction goes through AddMutation, which opens a record or grows the last bank one, saves
 * it through MutationRecordStore, decides whether an upload is due and refreshes the cached sum of
 * the key. When an upload is due and the network is reachable, RequestSendToServer sends
 * everything pending. A usable answer leads to ClearQueue, which drops acknowledged records, and a
 * failure to OnUploadFailed, which keeps them or sets them aside. These steps share the maps, the
 * indices and the send flag, so Initialise must load them before the first transaction.
 */
#include "monetisation/market/ledger/MutationHistoryManager.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "core/facade/GameSettingsAccess.h"
#include "core/facade/ServerAccess.h"
#include "core/utils/time/TimeUtils.h"
#include "monetisation/market/MarketEvents.h"
#include "platform/device/Reachability.h"
#include "platform/frame/Log.h"
#include "server/cache/ResponseObjectHandler.h"
#include "server/requests/Purchase.h"

namespace TBMarket::Market {

using TBCore::Brolvane;
using TBCore::Utils::TimeUtils;
using TBServer::Requests::MutationHistoryData;
using TBServer::Requests::PartialOnlineData;

namespace {

// Only these two codes make OnUploadFailed set records aside; after any other code they stay
// pending.
constexpr int32_t BAD_REQUEST = 400;
constexpr int32_t UNPROCESSABLE = 422;

// Overflow needs two operands of the same sign, so the sign of b alone tells which end to stop at:
// the maximum plus 1 stays the maximum.
int64_t SaturatingAdd(int64_t a, int64_t b) {
    int64_t sum = 0;
    if (!__builtin_add_overflow(a, b, &sum)) return sum;
    return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
}

// A record's amount stays where its saved and uploaded texts are exact.
int64_t RecordAmount(int64_t amount) {
    // Decode refuses a stored amount outside this range, so an unclamped record would be skipped
    // at the next start.
    return std::clamp(amount, -MutationRecordStore::MAX_AMOUNT, MutationRecordStore::MAX_AMOUNT);
}

// Tells only that the device reports some network, not that the back end answers; a failed upload
// is dealt with in OnUploadFailed.
bool IsReachable() {
    return platform::Reachability::GetInternetReachability() != platform::NetworkReachability::NotReachable;
}

// Gives 0 when the code is absent, not convertible or too large for 32 bits. 0 is neither of the
// refusal codes, so the records of such a failure stay pending.
int32_t ErrorCode(const TBCore::Utils::JsonTable& error) {
    const TBCore::Utils::JsonValue* code = error.Find("code");
    const std::optional<int64_t> value = code != nullptr ? code->ToInt64() : std::nullopt;
    if (!value || *value < std::numeric_limits<int32_t>::min() || *value > std::numeric_limits<int32_t>::max()) {
        return 0;
    }
    return static_cast<int32_t>(*value);
}

}  // namespace

MutationHistoryManager::MutationHistoryManager() = default;
MutationHistoryManager::~MutationHistoryManager() = default;

void MutationHistoryManager::Initialise() {
    // The order matters: the upload reads the indices and trees that LoadRecords fills. It is
    // forced because the send flag is still false at a fresh start.
    LoadSettings();
    LoadRecords();
    RequestSendToServer(true);
}

void MutationHistoryManager::LoadSettings() {
    using Document = Brolvane::GameSettingsAccess::Document;
    const auto settings = Brolvane::GameSettingsAccess::CurrentGroup(&Document::mutationHistorySettings);
    // The settings can raise these limits but not lower them below the defaults: a time-out of
    // 5000 becomes 10000, while 20000 is kept.
    m_timeOutMax = std::max(settings->defaultTimeOut, DEFAULT_TIMEOUT);
    m_mutationCountMax = std::max(settings->defaultPositiveMutationsCount, DEFAULT_POSITIVE_MUTATIONS_COUNT);
}

void MutationHistoryManager::LoadRecords() {
    m_currentMutationIndex = MutationRecordStore::ReadNextIndex();
    m_lastMutationIndexSent = MutationRecordStore::ReadAcknowledgedIndex();
    m_bankMutationTree.clear();
    m_inventoryMutationTree.clear();
    m_bankMutationValue.clear();
    m_inventoryMutationValue.clear();
    m_lastMutationIsValid = false;
    // The bound is read as 64-bit so an index saved at the top of the range cannot overflow the walk.
    for (int64_t n = int64_t{m_lastMutationIndexSent} + 1; n < m_currentMutationIndex; ++n) {
        std::optional<Mutation> record = MutationRecordStore::ReadRecord(static_cast<int32_t>(n));
        // A gap is normal, since a record set aside leaves its index unused, so the walk goes on
        // to the next one.
        if (!record) continue;
        TreeOf(record->objectType)[record->objectKey].push_back(std::move(*record));
    }
}

bool MutationHistoryManager::DoBankTransaction(const std::string& currencyId, int64_t amount,
                                               const std::string& /*description*/) {
    if (amount == 0) return false;
    // The empty description makes AddMutationInternal store "none" for a bank record.
    return AddMutation(ObjectType::BANK, TYPE_TRANSACTION, currencyId, amount, "");
}

bool MutationHistoryManager::DoInventoryTransaction(const std::string& inventoryCode, int64_t amount) {
    if (amount == 0) return false;
    return AddMutation(ObjectType::INVENTORY, TYPE_TRANSACTION, inventoryCode, amount, "");
}

int64_t MutationHistoryManager::GetBankMutation(const std::string& currencyId) {
    // The cached sum can be trusted to match the records because AddMutation, SetRecordsAside and
    // ClearQueue recompute it after they change them. New code that edits a tree must do the same.
    const auto found = m_bankMutationValue.find(currencyId);
    if (found != m_bankMutationValue.end()) return found->second;
    return CalculateMutation(currencyId, ObjectType::BANK);
}

int64_t MutationHistoryManager::GetInventoryMutation(const std::string& inventoryCode) {
    const auto found = m_inventoryMutationValue.find(inventoryCode);
    if (found != m_inventoryMutationValue.end()) return found->second;
    return CalculateMutation(inventoryCode, ObjectType::INVENTORY);
}

// Leaves the cache alone, which is what lets it be const; a code without records gives 0.
int64_t MutationHistoryManager::GetInventoryItemBalance(const std::string& code) const {
    const auto found = m_inventoryMutationTree.find(code);
    if (found == m_inventoryMutationTree.end()) return 0;
    int64_t sum = 0;
    for (const Mutation& record : found->second) sum = SaturatingAdd(sum, record.amount);
    return sum;
}

// Sums the records again instead of adding the latest change to the old total, so joined, dropped
// and set-aside records are all accounted for. A key without records is cached as 0.
int64_t MutationHistoryManager::CalculateMutation(const std::string& key, ObjectType objectType) {
    const MutationTree& tree = TreeOf(objectType);
    int64_t sum = 0;
    if (const auto found = tree.find(key); found != tree.end()) {
        for (const Mutation& record : found->second) sum = SaturatingAdd(sum, record.amount);
    }
    SumsOf(objectType)[key] = sum;
    return sum;
}

int64_t MutationHistoryManager::CalculateBankMutation(const std::string& key) {
    return CalculateMutation(key, ObjectType::BANK);
}

int64_t MutationHistoryManager::CalculateInventoryMutation(const std::string& key) {
    return CalculateMutation(key, ObjectType::INVENTORY);
}

int64_t MutationHistoryManager::GetMutationCap(const std::string& key, ObjectType objectType) const {
    const auto& caps = CapsOf(objectType);
    const auto found = caps.find(key);
    // 0 also stands for "no cap", so a caller cannot tell it from a cap of 0. CanJournalOffline
    // searches the map itself for that reason.
    return found != caps.end() ? found->second : 0;
}

void MutationHistoryManager::SetMutationCap(const std::string& key, ObjectType objectType, int64_t cap) {
    CapsOf(objectType)[key] = cap;
}

// Caps are checked only while offline. False means that nothing was journalled, and then neither
// the sum nor the currency event follows.
bool MutationHistoryManager::AddMutation(ObjectType objectType, const std::string& mutationType,
                                         const std::string& key, int64_t amount, const std::string& description) {
    if (IsReachable()) {
        if (!AddMutationInternal(objectType, mutationType, key, amount, description)) return false;
        RequestSendToServer(false);
    } else {
        if (!CanJournalOffline(objectType, key, amount)) return false;
        if (!AddMutationInternal(objectType, mutationType, key, amount, description)) return false;
    }
    // The sum is refreshed before the event goes out, so a listener that reads GetBankMutation
    // gets the new value.
    CalculateMutation(key, objectType);
    if (objectType == ObjectType::BANK) Events::MarketEvents::SendEventCurrencyUpdate();
    return true;
}

// Offline, a key with a cap refuses a change that leaves its pending sum at
// or below the cap. The game sets no cap.
bool MutationHistoryManager::CanJournalOffline(ObjectType objectType, const std::string& key, int64_t amount) {
    const auto& caps = CapsOf(objectType);
    const auto cap = caps.find(key);
    if (cap == caps.end()) return true;
    // With a cap of -50 and a pending sum of -30, a change of -20 gives -50 and is refused, while
    // -19 gives -49 and passes. Credits face the same test: from -80, a credit of 10 is refused as
    // well.
    return SaturatingAdd(CalculateMutation(key, objectType), amount) > cap->second;
}

bool MutationHistoryManager::AddMutationInternal(ObjectType objectType, const std::string& mutationType,
                                                 const std::string& key, int64_t amount,
                                                 const std::string& description) {
    if (IsRequiredNewTransaction(objectType, mutationType, key, amount)) {
        // Each new record also saves the index after its own, so the largest 32-bit value can be a
        // next index but not the index of a record made here.
        if (m_currentMutationIndex == std::numeric_limits<int32_t>::max()) {
            platform::Log::Error("MutationHistoryManager: the record index is exhausted; the change is not journalled");
            return false;
        }
        Mutation record;
        record.mutationIndex = m_currentMutationIndex;
        record.amount = RecordAmount(amount);
        record.type = mutationType;
        record.objectType = objectType;
        record.objectKey = key;
        if (!description.empty()) {
            record.description = description;
        } else if (objectType == ObjectType::BANK) {
            record.description = "none";
        }
        TreeOf(objectType)[key].push_back(record);
        // Advanced before the write, so the saved next index lies past this record. LoadRecords
        // stops short of the next index and would otherwise miss the record after a restart.
        ++m_currentMutationIndex;
        MutationRecordStore::WriteNewRecord(record, m_currentMutationIndex);
        m_lastMutation = std::move(record);
        m_lastMutationIsValid = true;
        // Counts new records, not changes: a credit that joins an existing record does not bring
        // the count limit closer.
        ++m_positiveMutationCount;
    } else {
        auto& records = m_bankMutationTree[key];
        // The result is dereferenced without a check because IsRequiredNewTransaction has just
        // found this index under the same key. Only bank records reach this branch.
        Mutation& target = *std::find_if(records.begin(), records.end(), [this](const Mutation& record) {
            return record.mutationIndex == m_lastMutation.mutationIndex;
        });
        // A credit of 50 joining a record of 100 leaves one record of 150 under the same index.
        target.amount = RecordAmount(SaturatingAdd(target.amount, amount));
        // The separator is added even for an empty description, so "none" becomes "none;" after
        // one joined credit.
        target.description += ";" + description;
        MutationRecordStore::WriteRecord(target);
        m_lastMutation = target;
    }
    // Saved before AddMutation can start an upload, so the record is handed to storage before it
    // is sent.
    MutationRecordStore::Flush();
    CheckIfNeedsSendToServer(amount);
    return true;
}

// True unless the change is a credit that may join the last bank record of
// the same key and type, which must still be pending.
bool MutationHistoryManager::IsRequiredNewTransaction(ObjectType objectType, const std::string& mutationType,
                                                      const std::string& key, int64_t amount) const {
    // A debit gets a record of its own, and so does every inventory change.
    if (objectType != ObjectType::BANK || amount < 0 || !m_lastMutationIsValid) return true;
    if (m_lastMutation.objectType != ObjectType::BANK || m_lastMutation.objectKey != key ||
        m_lastMutation.type != mutationType) {
        return true;
    }
    const auto records = m_bankMutationTree.find(key);
    if (records == m_bankMutationTree.end()) return true;
    // ClearQueue drops acknowledged records without touching m_lastMutation, so the remembered
    // record may be gone. The tree decides whether it can still grow.
    return std::none_of(records->second.begin(), records->second.end(), [this](const Mutation& record) {
        return record.mutationIndex == m_lastMutation.mutationIndex;
    });
}

// A debit makes an upload due at once. Credits wait for the count limit or the time-out: with the
// default of 10, the tenth new record since the last reset triggers it.
void MutationHistoryManager::CheckIfNeedsSendToServer(int64_t amount) {
    if (amount >= 0 && m_positiveMutationCount < m_mutationCountMax && !TimeOut()) return;
    m_positiveMutationCount = 0;
    // Only marks the upload as due. Offline the flag stays set, and a later change made online
    // sends the batch.
    m_canSendToServer = true;
    // Closes the last record, so the next credit opens a new one instead of growing a record that
    // is now due for upload.
    m_lastMutationIsValid = false;
}

bool MutationHistoryManager::TimeOut() const {
    // The time stamp is 0 until a first upload is prepared, so the first change after a start with
    // nothing pending counts as timed out and is due at once.
    return TimeUtils::GetEpochTimeMills() - m_timeStamp > m_timeOutMax;
}

// Makes this record the one a later credit may join, provided its index is still pending under its
// key.
void MutationHistoryManager::SetLastMutation(const Mutation& mutation) {
    m_lastMutation = mutation;
    m_lastMutationIsValid = true;
}

std::vector<MutationHistoryManager::Mutation> MutationHistoryManager::GetPendingMutations() const {
    std::vector<Mutation> pending;
    for (const MutationTree* tree : {&m_bankMutationTree, &m_inventoryMutationTree}) {
        for (const auto& [key, records] : *tree) pending.insert(pending.end(), records.begin(), records.end());
    }
    // The trees are walked one after the other and by key, so indices arrive mixed: bank records 1
    // and 3 followed by inventory record 2 must become 1, 2, 3.
    std::stable_sort(pending.begin(), pending.end(),
                     [](const Mutation& a, const Mutation& b) { return a.mutationIndex < b.mutationIndex; });
    return pending;
}

void MutationHistoryManager::RequestSendToServer(bool forceSend) {
    if (!forceSend && !m_canSendToServer) return;
    // Cleared before the early returns, so a request that finds nothing to send also uses up the
    // flag.
    m_canSendToServer = false;
    // With 7 acknowledged and 8 as the next index, no record can be outstanding.
    if (int64_t{m_lastMutationIndexSent} + 1 >= m_currentMutationIndex) return;
    m_timeStamp = TimeUtils::GetEpochTimeMills();
    std::vector<Mutation> pending = GetPendingMutations();
    // The indices may suggest records where none are left, for example after all of them were set
    // aside.
    if (pending.empty()) return;

    std::vector<int32_t> uploaded;
    uploaded.reserve(pending.size());
    // The indices are copied before the records are moved into the options; the failure callback
    // needs them to know which records this upload held.
    for (const Mutation& record : pending) uploaded.push_back(record.mutationIndex);
    PartialOnlineData::PartialOnlineDataOptions options(
        std::move(pending),
        std::vector<std::string>{PartialOnlineData::BANK_OBJECT, PartialOnlineData::INVENTORY_OBJECT});
    options.cacheTimeOut = 0;
    // The callbacks hold a bare this, so they test the token first. Its only owner is the ledger,
    // and it expires when the ledger is destroyed.
    std::weak_ptr<const int> alive = m_alive;
    PartialOnlineData::SendPartialOnlineData(
        options,
        [this, alive, uploaded](const TBCore::Utils::JsonTable& error) {
            if (!alive.expired()) OnUploadFailed(uploaded, ErrorCode(error));
        },
        [this, alive](std::shared_ptr<TBServer::Server::ResponseObjectHandler> handler) {
            if (!alive.expired()) OnUploadSucceeded(handler);
        });
}

void MutationHistoryManager::OnUploadSucceeded(
    const std::shared_ptr<TBServer::Server::ResponseObjectHandler>& handler) {
    if (Brolvane::ServerAccess* server = Brolvane::Server()) server->WriteOutCache();
    const auto history = handler != nullptr ? handler->GetHitFromIndex<MutationHistoryData>(0) : nullptr;
    // An answer without history acknowledges nothing, and the records stay pending.
    if (history != nullptr) ClearQueue(history->currentMutationIndex);
    // A change journalled offline while the upload was under way may have set the send flag; its
    // batch goes out now.
    RequestSendToServer(false);
}

// Any other failure leaves the records for the next upload; a refusal of the
// upload as invalid would refuse it again each time, so its records go aside.
void MutationHistoryManager::OnUploadFailed(const std::vector<int32_t>& uploadedIndices, int32_t code) {
    if (code != BAD_REQUEST && code != UNPROCESSABLE) return;
    platform::Log::Error("MutationHistoryManager: the back end refused an upload of " +
                         std::to_string(uploadedIndices.size()) + " records as invalid (" + std::to_string(code) +
                         "); they are kept aside and not uploaded again");
    // Uses the indices of the refused upload, so records added since then stay pending.
    SetRecordsAside(uploadedIndices);
}

void MutationHistoryManager::SetRecordsAside(const std::vector<int32_t>& indices) {
    for (ObjectType objectType : {ObjectType::BANK, ObjectType::INVENTORY}) {
        for (auto& [key, records] : TreeOf(objectType)) {
            // remove_if calls the predicate exactly once per record, so storing the record aside
            // inside it happens once. The acknowledged index does not move; the indices simply
            // become gaps.
            const auto removed = std::remove_if(records.begin(), records.end(), [&indices](const Mutation& record) {
                if (std::find(indices.begin(), indices.end(), record.mutationIndex) == indices.end()) return false;
                MutationRecordStore::SetRecordAside(record);
                return true;
            });
            if (removed == records.end()) continue;
            records.erase(removed, records.end());
            // Refused changes no longer count towards the pending sum of the key.
            CalculateMutation(key, objectType);
        }
    }
    MutationRecordStore::Flush();
    m_lastMutationIsValid = false;
}

void MutationHistoryManager::ClearQueue(int32_t untilMutationIndex) {
    m_lastMutationIndexSent = untilMutationIndex;
    MutationRecordStore::WriteAcknowledgedIndex(untilMutationIndex);
    // The back end is ahead of this device (its records were lost or rolled
    // back): new records must take indices it has not applied yet.
    if (untilMutationIndex >= m_currentMutationIndex && untilMutationIndex < std::numeric_limits<int32_t>::max()) {
        platform::Log::Warning("MutationHistoryManager: the back end acknowledged record " +
                               std::to_string(untilMutationIndex) + " but the next local index was " +
                               std::to_string(m_currentMutationIndex) + "; new records start after it");
        m_currentMutationIndex = untilMutationIndex + 1;
        MutationRecordStore::WriteNextIndex(m_currentMutationIndex);
    }
    for (ObjectType objectType : {ObjectType::BANK, ObjectType::INVENTORY}) {
        for (auto& [key, records] : TreeOf(objectType)) {
            // Runs from the back so that an erase does not shift records still to be visited. The
            // test before the decrement ends the loop at 0 without a negative unsigned index.
            for (size_t i = records.size(); i-- > 0;) {
                if (records[i].mutationIndex > untilMutationIndex) continue;
                MutationRecordStore::DeleteRecord(records[i].mutationIndex);
                records.erase(records.begin() + static_cast<std::ptrdiff_t>(i));
            }
            // Runs for keys that lost nothing too; a key left without records gets a sum of 0.
            CalculateMutation(key, objectType);
        }
    }
    MutationRecordStore::Flush();
}

// Anything but BANK selects the inventory side, here and in the helpers below, so a further
// ObjectType would share the inventory maps until each helper is extended.
MutationHistoryManager::MutationTree& MutationHistoryManager::TreeOf(ObjectType objectType) {
    return objectType == ObjectType::BANK ? m_bankMutationTree : m_inventoryMutationTree;
}

const MutationHistoryManager::MutationTree& MutationHistoryManager::TreeOf(ObjectType objectType) const {
    return objectType == ObjectType::BANK ? m_bankMutationTree : m_inventoryMutationTree;
}

std::map<std::string, int64_t>& MutationHistoryManager::SumsOf(ObjectType objectType) {
    return objectType == ObjectType::BANK ? m_bankMutationValue : m_inventoryMutationValue;
}

// Caps live in memory only: LoadRecords neither restores nor clears them.
std::map<std::string, int64_t>& MutationHistoryManager::CapsOf(ObjectType objectType) {
    return objectType == ObjectType::BANK ? m_bankCapTree : m_inventoryCapTree;
}

const std::map<std::string, int64_t>& MutationHistoryManager::CapsOf(ObjectType objectType) const {
    return objectType == ObjectType::BANK ? m_bankCapTree : m_inventoryCapTree;
}

}  // namespace TBMarket::Market
