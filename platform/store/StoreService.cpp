/*
 * Keeps the one store service the program shares in a single slot, which Get fills with a
 * simulated store when it is empty and Set replaces, and gives the purchase failure reasons their
 * names.
 */
#include "platform/store/StoreService.h"

#include <utility>

#include "platform/store/SimulatedStore.h"

namespace platform::store {

namespace {

std::shared_ptr<StoreService>& Current() {
    static std::shared_ptr<StoreService> s_service;
    return s_service;
}

}  // namespace

const char* ReasonName(PurchaseFailureReason reason) {
    switch (reason) {
        case PurchaseFailureReason::PurchasingUnavailable: return "PurchasingUnavailable";
        case PurchaseFailureReason::ExistingPurchasePending: return "ExistingPurchasePending";
        case PurchaseFailureReason::ProductUnavailable: return "ProductUnavailable";
        case PurchaseFailureReason::SignatureInvalid: return "SignatureInvalid";
        case PurchaseFailureReason::UserCancelled: return "UserCancelled";
        case PurchaseFailureReason::PaymentDeclined: return "PaymentDeclined";
        case PurchaseFailureReason::DuplicateTransaction: return "DuplicateTransaction";
        case PurchaseFailureReason::Unknown: return "Unknown";
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer.
    return "Unknown";
}

std::shared_ptr<StoreService> StoreService::Get() {
    std::shared_ptr<StoreService>& current = Current();
    // The slot is empty before first use and after Set(nullptr); the new simulated store then
    // starts uninitialized.
    if (current == nullptr) current = std::make_shared<SimulatedStore>();
    return current;
}

void StoreService::Set(std::shared_ptr<StoreService> service) { Current() = std::move(service); }

}  // namespace platform::store
