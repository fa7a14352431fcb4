// Feeds arbitrary text as the store receipt of a purchase report. Reading it
// either answers (no receipt in the store's form, or its texts) or throws
// std::runtime_error; nothing else may escape, and whatever it answers must
// be what the receipt holds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string_view>

#include "analytics/TenjinProvider.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view receipt(reinterpret_cast<const char*>(data), size);
    try {
        const auto parsed = TBAnalytics::Analytics::TenjinProvider::ParseReceipt(receipt);
        // Texts taken from inside the receipt come from its bytes: at most
        // three bytes each, as a byte that is no UTF-8 reads as U+FFFD.
        if (parsed && parsed->receiptData) Check(parsed->receiptData->size() <= 3 * size);
        if (parsed && parsed->signature) Check(parsed->signature->size() <= 3 * size);
    } catch (const std::runtime_error&) {
        // A receipt in the store's form whose members are not texts.
    }
    return 0;
}
