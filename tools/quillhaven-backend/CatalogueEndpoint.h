// The shop's catalogues, the same for every player: "currencies",
// "products" (product categories among the helper objects),
// "inventory-items" (groups, categories and rarities among the helper
// objects). Answered from the built-in catalogue below; GET only.
#pragma once

#include <string>

#include "tools/quillhaven-backend/EndpointTable.h"

namespace backend {

class CatalogueEndpoint {
public:
    static constexpr const char* CURRENCIES = "currencies";
    static constexpr const char* PRODUCTS = "products";
    static constexpr const char* INVENTORY_ITEMS = "inventory-items";

    // Throws std::logic_error when a built-in catalogue is not a JSON object.
    static Endpoint Describe(const std::string& name);

private:
    static TBCore::Utils::JsonTable Resources(const std::string& name);
};

}  // namespace backend
