/*
 * Turns the saved store purchases into JSON text and back, and ties that text to an HMAC-SHA256
 * under a key made on the device. Loading parses the text first and then compares its hash; data
 * comes out when both steps pass, or when no hash is there yet. Writing derives the hash from the
 * very text it stores, so the two preferences belong together and must change together. Text that
 * fails either step is copied to another preference before the originals are deleted.
 */
#include "monetisation/market/RestoreProductsData.h"

#include <sys/random.h>

#include <array>
#include <cstdint>

#include "core/utils/json/JsonSerializer.h"
#include "core/utils/json/JsonValue.h"
#include "core/utils/time/TimeUtils.h"
#include "platform/frame/Log.h"
#include "platform/storage/Base64.h"
#include "platform/storage/Hash.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/storage/SecretStore.h"

namespace TBMarket::Market {

using TBCore::Utils::JsonList;
using TBCore::Utils::JsonSerializer;
using TBCore::Utils::JsonTable;
using TBCore::Utils::JsonValue;

namespace {

constexpr const char* LOG_NAME = "TBMarket.Market.ProductManager";

std::optional<std::string> TextAt(const JsonTable& table, std::string_view key) {
    const JsonValue* value = table.Find(key);
    if (value == nullptr || !value->IsString()) return std::nullopt;
    return *value->AsString();
}

std::optional<bool> FlagAt(const JsonTable& table, std::string_view key) {
    const JsonValue* value = table.Find(key);
    if (value == nullptr || !value->IsBool()) return std::nullopt;
    return *value->AsBool();
}

// Takes an entry whole or not at all: one missing field, or one of the wrong type, gives none. An
// empty string counts as present, since the test is on the optional and not on its text.
std::optional<ProductData> ReadProduct(const JsonValue& value) {
    const JsonTable* entry = value.AsTable();
    if (entry == nullptr) return std::nullopt;
    const auto id = TextAt(*entry, "productDefID");
    const auto receipt = TextAt(*entry, "receipt");
    const auto restore = FlagAt(*entry, "restore");
    const auto price = TextAt(*entry, "localisedPrice");
    const auto currency = TextAt(*entry, "currencyCode");
    const auto subscription = FlagAt(*entry, "subscription");
    const auto transaction = TextAt(*entry, "transactionID");
    if (!id || !receipt || !restore || !price || !currency || !subscription || !transaction) return std::nullopt;
    return ProductData{*id, *receipt, *restore, *price, *currency, *subscription, *transaction};
}

}  // namespace

std::optional<RestoreProductsData> RestoreProductsData::Load() {
    if (!platform::PlayerPrefs::HasKey(RESTORE_PREFS_KEY)) return std::nullopt;
    const std::string text = platform::PlayerPrefs::GetString(RESTORE_PREFS_KEY);
    std::optional<RestoreProductsData> data = FromJson(text);
    // Parsing comes before the hash test, so unreadable text is moved aside whether or not a hash
    // lies beside it.
    if (!data) {
        MoveAside(text, "cannot be read");
        return std::nullopt;
    }
    if (!platform::PlayerPrefs::HasKey(HASH_PREFS_KEY)) {
        // Saved before the data carried a hash.
        platform::PlayerPrefs::SetString(HASH_PREFS_KEY, HashOf(text));
        // The caller of Load is not told that a preference changed, so the save happens here.
        platform::PlayerPrefs::Save();
        return data;
    }
    // The hash covers the stored text, not the parsed purchases, so even an added space between
    // two fields makes it differ.
    if (platform::PlayerPrefs::GetString(HASH_PREFS_KEY) != HashOf(text)) {
        MoveAside(text, "does not match its hash; it grants nothing");
        return std::nullopt;
    }
    return data;
}

void RestoreProductsData::Write() const {
    // One string feeds both preferences. New text beside an older hash would fail the comparison
    // in the next Load and be moved aside.
    const std::string text = ToJson();
    platform::PlayerPrefs::SetString(RESTORE_PREFS_KEY, text);
    platform::PlayerPrefs::SetString(HASH_PREFS_KEY, HashOf(text));
}

bool RestoreProductsData::HoldsTransaction(const std::string& transactionID) const {
    // Without this test an empty id would match a saved purchase whose own transaction id is
    // empty.
    if (transactionID.empty()) return false;
    for (const ProductData& product : products) {
        if (product.transactionID == transactionID) return true;
    }
    return false;
}

std::string RestoreProductsData::ToJson() const {
    JsonList list;
    for (const ProductData& p : products) {
        list.emplace_back(JsonTable{{"productDefID", p.productDefID},
                                    {"receipt", p.receipt},
                                    {"restore", p.restore},
                                    {"localisedPrice", p.localisedPrice},
                                    {"currencyCode", p.currencyCode},
                                    {"subscription", p.subscription},
                                    {"transactionID", p.transactionID}});
    }
    return JsonSerializer::JsonEncode(JsonValue(JsonTable{{"products", std::move(list)}})).value_or("{}");
}

std::optional<RestoreProductsData> RestoreProductsData::FromJson(const std::string& text) {
    bool success = false;
    const JsonValue decoded = JsonSerializer::JsonDecode(std::string_view(text), success);
    const JsonTable* table = success ? decoded.AsTable() : nullptr;
    const JsonValue* productsValue = table != nullptr ? table->Find("products") : nullptr;
    const JsonList* list = productsValue != nullptr ? productsValue->AsList() : nullptr;
    if (list == nullptr) return std::nullopt;
    RestoreProductsData data;
    for (const JsonValue& value : *list) {
        std::optional<ProductData> product = ReadProduct(value);
        // One bad entry rejects the whole list: of three purchases with the second unreadable,
        // none is returned, and Load then keeps the full text aside. An empty list is valid and
        // gives data without products.
        if (!product) return std::nullopt;
        data.products.push_back(std::move(*product));
    }
    return data;
}

std::string RestoreProductsData::HashOf(const std::string& text) {
    const platform::Hash::Sha256Digest digest = platform::Hash::HmacSha256(HashKey(), text);
    return platform::Base64::Encode(std::span<const uint8_t>(digest));
}

// Made at the first need and kept in the secret store.
std::string RestoreProductsData::HashKey() {
    // The key has to stay the same between runs, because a hash made under another key no longer
    // matches the same text.
    if (std::optional<std::string> key = platform::SecretStore::Get(HASH_SECRET_KEY)) return *key;
    std::array<uint8_t, 32> bytes{};
    size_t filled = 0;
    // getrandom may give fewer bytes than asked or be interrupted by a signal, so the offset moves
    // by what really arrived: after 20 bytes the next call asks for the remaining 12.
    while (filled < bytes.size()) {
        const ssize_t got = getrandom(bytes.data() + filled, bytes.size() - filled, 0);
        if (got <= 0) continue;
        filled += static_cast<size_t>(got);
    }
    const std::string key = platform::Base64::Encode(std::span<const uint8_t>(bytes));
    if (!platform::SecretStore::Set(HASH_SECRET_KEY, key)) {
        platform::Log::Error(std::string(LOG_NAME) + ": the key of the saved purchases could not be stored");
    }
    return key;
}

void RestoreProductsData::MoveAside(const std::string& text, const std::string& why) {
    // The time in milliseconds sets this copy apart from earlier ones. It is set before the
    // originals are deleted, and one Save covers all these changes; afterwards Load returns none
    // until Write has run again.
    const std::string asideKey = ASIDE_PREFS_KEY + std::to_string(TBCore::Utils::TimeUtils::GetEpochTimeMills());
    platform::PlayerPrefs::SetString(asideKey, text);
    platform::PlayerPrefs::DeleteKey(RESTORE_PREFS_KEY);
    platform::PlayerPrefs::DeleteKey(HASH_PREFS_KEY);
    platform::PlayerPrefs::Save();
    platform::Log::Error(std::string(LOG_NAME) + ": the saved store purchases " + why + "; kept aside as " + asideKey);
}

}  // namespace TBMarket::Market
