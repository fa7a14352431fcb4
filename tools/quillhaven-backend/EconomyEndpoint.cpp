/*
 * Keeps a wallet of currency balances and items for each player and serves it through three
 * endpoints that share one map and one mutex. The two GET handlers read the wallet as a bank or an
 * inventory object. ApplyChanges runs an uploaded queue against a copy of the wallet and stores
 * the copy only when the whole queue went through. Each handler takes the lock before its first
 * WalletOf call and holds it until the answer is built, because WalletOf returns a reference into
 * the shared map.
 */
#include "tools/quillhaven-backend/EconomyEndpoint.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace backend {

using TBCore::Utils::JsonList;
using TBCore::Utils::JsonTable;
using TBCore::Utils::JsonValue;

namespace {

constexpr const char* BANK_TYPE = "bank";
constexpr const char* INVENTORY_TYPE = "base_inventory";

std::optional<int64_t> IntegerAt(const JsonTable& table, std::string_view key) {
    const JsonValue* value = table.Find(key);
    // The kind is tested before the conversion, so only a stored integer counts, whatever else
    // ToInt64 might accept.
    if (value == nullptr || !(value->IsInt32() || value->IsInt64())) return std::nullopt;
    return value->ToInt64();
}

// The result points into the table and is valid only as long as the table is; null stands for a
// missing key or a value that is not text.
const TBCore::Utils::JsonText* TextAt(const JsonTable& table, std::string_view key) {
    const JsonValue* value = table.Find(key);
    return value != nullptr ? value->AsString() : nullptr;
}

JsonTable Amounts(const std::map<std::string, int64_t>& amounts) {
    JsonTable table;
    for (const auto& [code, amount] : amounts) table.Set(code, amount);
    return table;
}

// One ledger change as uploaded; none when it is malformed.
struct Change {
    int64_t index = 0;
    bool bank = false;
    std::string code;
    int64_t amount = 0;
};

std::optional<Change> ReadChange(const JsonValue& value) {
    const JsonTable* entry = value.AsTable();
    if (entry == nullptr) return std::nullopt;
    const auto index = IntegerAt(*entry, "mutation_index");
    const auto* type = TextAt(*entry, "object_type");
    const JsonValue* parametersValue = entry->Find("parameters");
    const JsonTable* parameters = parametersValue != nullptr ? parametersValue->AsTable() : nullptr;
    if (!index || type == nullptr || parameters == nullptr) return std::nullopt;
    if (*type != BANK_TYPE && *type != INVENTORY_TYPE) return std::nullopt;
    // The object type decides which key names the thing changed: a bank change needs
    // "currency_code", an inventory change "item_code".
    const bool bank = *type == BANK_TYPE;
    const auto* code = TextAt(*parameters, bank ? "currency_code" : "item_code");
    const auto amount = IntegerAt(*parameters, "amount");
    if (code == nullptr || !amount) return std::nullopt;
    return Change{*index, bank, *code, *amount};
}

}  // namespace

Endpoint EconomyEndpoint::DescribeBank() {
    return Endpoint{BANK, [this](const EndpointCall& call) { return GetBank(call); }, nullptr};
}

Endpoint EconomyEndpoint::DescribeInventory() {
    return Endpoint{INVENTORY, [this](const EndpointCall& call) { return GetInventory(call); }, nullptr};
}

Endpoint EconomyEndpoint::DescribePartialOnlineData() {
    return Endpoint{PARTIAL_ONLINE_DATA, [this](const EndpointCall& call) { return ApplyChanges(call); }, nullptr};
}

Answer EconomyEndpoint::GetBank(const EndpointCall& call) {
    // This check also guards the uses of call.caller below, which read the player without testing
    // again.
    if (!call.caller) return Answer::Failure(401, "Player authentication required");
    if (call.method != "GET" || !call.segments.empty()) return Answer::Failure(405, "Method not allowed");
    // Even a GET needs the lock for writing, since WalletOf creates the wallet at a player's first
    // request.
    std::lock_guard lock(m_mutex);
    return Answer::Success(200, "OK", HitsResources({BankObject(call.caller->id, WalletOf(call.caller->id))}));
}

Answer EconomyEndpoint::GetInventory(const EndpointCall& call) {
    if (!call.caller) return Answer::Failure(401, "Player authentication required");
    if (call.method != "GET" || !call.segments.empty()) return Answer::Failure(405, "Method not allowed");
    std::lock_guard lock(m_mutex);
    return Answer::Success(200, "OK", HitsResources({InventoryObject(call.caller->id, WalletOf(call.caller->id))}));
}

Answer EconomyEndpoint::ApplyChanges(const EndpointCall& call) {
    if (!call.caller) return Answer::Failure(401, "Player authentication required");
    if (call.method != "POST" || !call.segments.empty()) return Answer::Failure(405, "Method not allowed");
    const JsonValue* queueValue = call.args.Find("queue");
    const JsonList* queue = queueValue != nullptr ? queueValue->AsList() : nullptr;
    if (queue == nullptr) return Answer::Failure(400, "\"queue\" must be a list");

    std::lock_guard lock(m_mutex);
    const std::string& playerId = call.caller->id;
    // A copy, so that a return from inside the loop leaves the stored wallet as it was, even when
    // earlier changes of the queue had already been added.
    Wallet updated = WalletOf(playerId);
    for (const JsonValue& value : *queue) {
        const std::optional<Change> change = ReadChange(value);
        if (!change) return Answer::Failure(400, "Malformed ledger change");
        // The queue must come in rising index order. With 5 applied last, indexes 4, 5, 6 apply
        // only 6; a queue of 7, 6 applies 7 and skips 6. The change was parsed before this test,
        // so a malformed one refuses the upload even if its index is old.
        if (change->index <= updated.lastMutationIndex) continue;
        // A code not seen before starts at zero here. Negative amounts are added like others, and
        // nothing stops a balance from going below zero.
        int64_t& balance = change->bank ? updated.balances[change->code] : updated.items[change->code];
        // On overflow the wrapped sum has already been written to the balance, which does no harm
        // because that balance belongs to the copy.
        if (__builtin_add_overflow(balance, change->amount, &balance)) {
            return Answer::Failure(400, "A balance would leave the 64-bit range");
        }
        updated.lastMutationIndex = change->index;
    }
    // Runs even when every change was skipped, so a resent upload still gets a later "updated_on".
    Touch(updated);
    Wallet& wallet = WalletOf(playerId);
    wallet = std::move(updated);

    JsonList objects{JsonTable{{"object_id", "mutation-history-" + playerId},
                               {"object_type", "mutation_history_data"},
                               {"updated_on", wallet.updatedOn},
                               {"current_mutation_index", std::max<int64_t>(wallet.lastMutationIndex, 0)}}};
    const JsonValue* typesValue = call.args.Find("returned_object_types");
    if (const JsonList* types = typesValue != nullptr ? typesValue->AsList() : nullptr) {
        // Objects follow in the order asked for, one for each mention; other types are passed
        // over.
        for (const JsonValue& type : *types) {
            if (type == JsonValue(BANK_TYPE)) objects.emplace_back(BankObject(playerId, wallet));
            if (type == JsonValue(INVENTORY_TYPE)) objects.emplace_back(InventoryObject(playerId, wallet));
        }
    }
    return Answer::Success(200, "OK", HitsResources(objects));
}

EconomyEndpoint::Wallet& EconomyEndpoint::WalletOf(const std::string& playerId) {
    Wallet& wallet = m_wallets[playerId];
    // A zero time marks a wallet the map has just made. Touch sets it to at least 1, so the
    // starting coins are given once, and a player who spends down to 0 gets no second grant.
    if (wallet.updatedOn != 0) return wallet;
    wallet.balances[CURRENCY_COINS] = STARTING_COINS;
    Touch(wallet);
    return wallet;
}

// Every change gets a strictly later time, so the client's cache takes it.
void EconomyEndpoint::Touch(Wallet& wallet) {
    // With a stored time of 1000 and a clock at 1000 or 990, the new time is 1001; at 1500 it is
    // 1500.
    wallet.updatedOn = std::max(NowEpochMillis(), wallet.updatedOn + 1);
}

JsonTable EconomyEndpoint::BankObject(const std::string& playerId, const Wallet& wallet) {
    return JsonTable{{"object_id", "bank-" + playerId},
                     {"object_type", BANK_TYPE},
                     {"created_on", wallet.updatedOn},
                     {"updated_on", wallet.updatedOn},
                     {"balances", Amounts(wallet.balances)}};
}

JsonTable EconomyEndpoint::InventoryObject(const std::string& playerId, const Wallet& wallet) {
    return JsonTable{
        {"object_id", "inventory-" + playerId}, {"object_type", INVENTORY_TYPE}, {"created_on", wallet.updatedOn},
        {"updated_on", wallet.updatedOn},       {"player_id", playerId},         {"balances", Amounts(wallet.items)}};
}

}  // namespace backend
