// The store purchases completed on this device, kept in the plain player
// preference "products_restore" as {"products": [...]}, so that their items
// stay owned while the back end has not recorded them. Beside it, under a
// key of its own, lies a keyed hash of the text (the key is in the secret
// store): data that does not match its hash grants nothing. Data without a
// hash is hashed as it is read; data that cannot be read or does not match
// is moved aside under a dated key, never overwritten. Main thread only.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace TBMarket::Market {

// One completed store purchase, as saved.
struct ProductData {
    std::string productDefID;
    std::string receipt;
    // No purchase was asked for when the store delivered it.
    bool restore = false;
    std::string localisedPrice;
    std::string currencyCode;
    bool subscription = false;
    std::string transactionID;
};

class RestoreProductsData {
public:
    static constexpr const char* RESTORE_PREFS_KEY = "products_restore";
    static constexpr const char* HASH_PREFS_KEY = "products_restore_hash";
    static constexpr const char* ASIDE_PREFS_KEY = "products_restore_aside_";
    // The secret store's key of the hash key.
    static constexpr const char* HASH_SECRET_KEY = "products_restore_key";

    std::vector<ProductData> products;

    // None when nothing is saved, or when the saved data cannot be trusted
    // (logged and moved aside).
    static std::optional<RestoreProductsData> Load();
    // Sets the preference and its hash; the caller saves the preferences.
    void Write() const;

    // A purchase with this transaction id was saved (an empty id matches nothing).
    bool HoldsTransaction(const std::string& transactionID) const;

    std::string ToJson() const;
    // None for text that is not such an object.
    static std::optional<RestoreProductsData> FromJson(const std::string& text);

private:
    static std::string HashOf(const std::string& text);
    static std::string HashKey();
    static void MoveAside(const std::string& text, const std::string& why);
};

}  // namespace TBMarket::Market
