// Selects objects of the cache's object table by class and by field values:
//     auto banks = CacheSearchCriteria::Make<Bank>();
//     auto named = CacheSearchCriteria::Make<Bank>({{"name", "main"}});
// An object matches when its class is the criterion's class or derives from
// it, and every field-data pair matches the text the object's field holds
// under that server key. Requests carry one hit criterion and any number of
// helper criteria.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include "server/objects/ServerObjectBase.h"

namespace TBServer::Server {

class CacheSearchCriteria {
public:
    // Whether an object's class is the criterion's class or derives from it.
    using TypeCheck = bool (*)(const Requests::ServerObjectBase&);
    // Server key to expected text; none expects a missing or non-text value.
    using FieldData = std::map<std::string, std::optional<std::string>, std::less<>>;

    // No class: the criterion matches nothing.
    TypeCheck type = nullptr;
    FieldData fieldData;
    // The matches join every answer of the request, cached or from the back end.
    bool includeInServerResponse = false;

    template <typename T>
    static CacheSearchCriteria For(FieldData fieldData = {}, bool includeInServerResponse = false) {
        static_assert(std::is_base_of_v<Requests::ServerObjectBase, T>, "criteria name server-object classes");
        CacheSearchCriteria criteria;
        criteria.type = &IsA<T>;
        criteria.fieldData = std::move(fieldData);
        criteria.includeInServerResponse = includeInServerResponse;
        return criteria;
    }
    template <typename T>
    static std::shared_ptr<CacheSearchCriteria> Make(FieldData fieldData = {}, bool includeInServerResponse = false) {
        return std::make_shared<CacheSearchCriteria>(For<T>(std::move(fieldData), includeInServerResponse));
    }

    // Populates the object to read its fields.
    bool Matches(Requests::ServerObjectBase& object) const;

private:
    template <typename T>
    static bool IsA(const Requests::ServerObjectBase& object) {
        return dynamic_cast<const T*>(&object) != nullptr;
    }
};

}  // namespace TBServer::Server
