/*
 * Reports store purchases to the attribution SDK, connected once in the constructor. Each purchase
 * becomes one transaction, identified either by the data unpacked from its receipt or by its
 * transaction id. The receipt is JSON inside JSON: the outer object holds a text that is decoded a
 * second time to reach the receipt data and signature.
 */
#include "analytics/TenjinProvider.h"

#include <stdexcept>

#include "analytics/AnalyticsSdkConfig.h"
#include "core/utils/json/JSON.h"

namespace TBAnalytics::Analytics {

using TBCore::Utils::JsonTable;
using TBCore::Utils::JsonValue;

namespace {

// An absent member and a JSON null both give none; a member of another type throws, so a malformed
// receipt is not mistaken for one without the member.
std::optional<std::string> OptionalText(const JsonTable& table, const char* key) {
    const JsonValue* value = table.Find(key);
    if (value == nullptr || value->IsNull()) return std::nullopt;
    if (!value->IsString()) throw std::runtime_error(std::string("receipt member ") + key + " is not text");
    return *value->AsString();
}

}  // namespace

TenjinProvider::TenjinProvider()
    : Provider(NAME), m_sdk(platform::vendor::AttributionSdk::GetInstance(AnalyticsSdkConfig::GetAttributionApiKey())) {
    m_sdk->Connect();
}

void TenjinProvider::ProductPurchasedInternal(const TBCore::Utils::Decimal& price, const std::string& currencyCode,
                                              const std::string& productCode, const std::string& transactionID,
                                              const std::string& receipt) {
    platform::vendor::AttributionSdk::Transaction transaction;
    transaction.productId = productCode;
    transaction.currencyCode = currencyCode;
    transaction.quantity = 1;
    transaction.unitPrice = price.ToDouble();
    // ParseReceipt may throw here, before ReportTransaction, and then nothing is reported for the
    // purchase. The transaction id is set only when the receipt is not a JSON object.
    if (const std::optional<StoreReceipt> parsed = ParseReceipt(receipt)) {
        transaction.receipt = parsed->receiptData;
        transaction.signature = parsed->signature;
    } else {
        transaction.transactionId = transactionID;
    }
    m_sdk->ReportTransaction(transaction);
}

std::optional<TenjinProvider::StoreReceipt> TenjinProvider::ParseReceipt(std::string_view receipt) {
    bool success = false;
    // Must stay in scope while outer and payloadText are used, as both point into it.
    const JsonValue decoded = JSON::JsonDecode(receipt, success);
    const JsonTable* outer = success ? decoded.AsTable() : nullptr;
    if (outer == nullptr) return std::nullopt;

    const JsonValue* payloadText = outer->Find("Payload");
    // Once the outer text is a JSON object, a wrong payload is an error and no longer a reason to
    // fall back on the transaction id.
    if (payloadText == nullptr || !payloadText->IsString()) throw std::runtime_error("receipt Payload is not text");
    bool payloadDecoded = false;
    const JsonValue payload = JSON::JsonDecode(*payloadText->AsString(), payloadDecoded);
    const JsonTable* inner = payloadDecoded ? payload.AsTable() : nullptr;
    if (inner == nullptr) throw std::runtime_error("receipt Payload is not a JSON object");
    return StoreReceipt{OptionalText(*inner, "json"), OptionalText(*inner, "signature")};
}

}  // namespace TBAnalytics::Analytics
