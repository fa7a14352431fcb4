/*
 * Turns a list of ledger changes into the arguments of one POST request. The options object owns
 * the changes and the wanted object types; UpdateArgs writes both into the argument table, with
 * QueueEntry shaping each change.
 */
#include "server/requests/PartialOnlineData.h"

#include <utility>

#include "server/requests/RequestBuilder.h"

namespace TBServer::Requests {

using TBCore::Utils::JsonList;
using TBCore::Utils::JsonTable;

PartialOnlineData::PartialOnlineDataOptions::PartialOnlineDataOptions(
    std::vector<Mutation> data, std::optional<std::vector<std::string>> returnedTypes)
    : m_data(std::move(data)), m_returnedTypes(std::move(returnedTypes)) {}

void PartialOnlineData::PartialOnlineDataOptions::UpdateArgs(JsonTable& args) const {
    BaseOptions::UpdateArgs(args);
    JsonList queue;
    queue.reserve(m_data.size());
    // The queue keeps the order of the changes, which is the order they are to be applied in.
    for (const Mutation& change : m_data) queue.emplace_back(QueueEntry(change));
    args.Set("queue", std::move(queue));
    // Without a list the key is left out altogether; an empty list is still sent, as an empty
    // array.
    if (!m_returnedTypes) return;
    JsonList types;
    for (const std::string& type : *m_returnedTypes) types.emplace_back(type);
    args.Set("returned_object_types", std::move(types));
}

JsonTable PartialOnlineData::PartialOnlineDataOptions::QueueEntry(const Mutation& change) {
    // Whatever is not BANK is written as inventory, so a new ObjectType value would need its own
    // case here.
    const bool isBank = change.objectType == Mutation::ObjectType::BANK;
    JsonTable parameters{
        {"type", change.type},
        {"amount", change.amount},
        {"description", change.description},
    };
    // A bank change with objectKey "gold" gets "currency_code": "gold"; an inventory change with
    // "hat" gets "item_code": "hat".
    parameters.Set(isBank ? "currency_code" : "item_code", change.objectKey);
    return JsonTable{
        {"mutation_index", change.mutationIndex},
        {"object_type", isBank ? BANK_OBJECT : INVENTORY_OBJECT},
        {"parameters", std::move(parameters)},
    };
}

std::string PartialOnlineData::SendPartialOnlineData(const PartialOnlineDataOptions& options,
                                                     Server::ErrorCallback errorCallback,
                                                     Server::ResponseCallback successCallback) {
    return RequestBuilder::Add(RequestShape{"POST", ENDPOINT}, options, std::move(errorCallback),
                               std::move(successCallback));
}

}  // namespace TBServer::Requests
