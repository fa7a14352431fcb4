// The upload of the market's change ledger: the bank and inventory changes
// the back end has not applied yet, and the objects it is to send back.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "server/requests/BaseOptions.h"
#include "server/server/QueueItem.h"

namespace TBServer::Requests {

class PartialOnlineData {
public:
    static constexpr const char* BANK_OBJECT = "bank";
    static constexpr const char* INVENTORY_OBJECT = "base_inventory";
    static constexpr const char* ENDPOINT = "partial-online-data";

    // One change of the ledger as the upload describes it.
    struct Mutation {
        enum class ObjectType : int32_t { BANK = 0, INVENTORY = 1 };

        int32_t mutationIndex = 0;
        // Money for the bank, so 64-bit.
        int64_t amount = 0;
        std::string type;
        std::string description;
        ObjectType objectType = ObjectType::BANK;
        // The currency code for the bank, the item code for the inventory.
        std::string objectKey;
    };

    class PartialOnlineDataOptions : public BaseOptions {
    public:
        // `data` in the order it is to be applied; `returnedTypes` none
        // when the answer need carry no objects.
        PartialOnlineDataOptions(std::vector<Mutation> data, std::optional<std::vector<std::string>> returnedTypes);

        // After the shared arguments: "queue", one table per change, and
        // "returned_object_types" when there are any.
        void UpdateArgs(TBCore::Utils::JsonTable& args) const override;

    private:
        static TBCore::Utils::JsonTable QueueEntry(const Mutation& change);

        std::vector<Mutation> m_data;
        std::optional<std::vector<std::string>> m_returnedTypes;
    };

    // POST "partial-online-data", not kept on disk, no cached answer.
    static std::string SendPartialOnlineData(const PartialOnlineDataOptions& options,
                                             Server::ErrorCallback errorCallback,
                                             Server::ResponseCallback successCallback);
};

}  // namespace TBServer::Requests
