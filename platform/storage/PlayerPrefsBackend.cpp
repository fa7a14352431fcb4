/*
 * Compares preference values and applies a save's changes to the in-memory backend.
 */
#include "platform/storage/PlayerPrefsBackend.h"

#include <bit>

namespace platform {

bool SamePrefValue(const PrefValue& a, const PrefValue& b) {
    // With equal types assured, the std::get below cannot throw.
    if (a.index() != b.index()) return false;
    if (const float* fa = std::get_if<float>(&a)) {
        return std::bit_cast<uint32_t>(*fa) == std::bit_cast<uint32_t>(std::get<float>(b));
    }
    return a == b;
}

bool MemoryPrefsBackend::Apply(const PrefsChanges& changes) {
    // Wiped first, so entries written after a delete-all survive.
    if (changes.deleteAllFirst) m_values.clear();
    for (const auto& [key, value] : changes.entries) {
        if (value) {
            m_values.insert_or_assign(key, *value);
        } else {
            m_values.erase(key);
        }
    }
    return true;
}

}  // namespace platform
