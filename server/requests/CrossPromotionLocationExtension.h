// Reads the free-form settings of a cross-promotion location, falling back
// whenever a setting is missing or of another kind.
#pragma once

#include <concepts>
#include <cstdint>
#include <memory>
#include <string_view>

#include "server/requests/CrossPromotionAd.h"

namespace TBServer::Requests {

class CrossPromotionLocationExtension {
public:
    // T is int32_t (a setting the codec decoded as a 32-bit integer) or bool.
    template <typename T>
    requires std::same_as<T, int32_t> || std::same_as<T, bool>
    static T GetParam(const std::shared_ptr<CrossPromotionLocationInfo>& location, std::string_view name, T fallback) {
        if (location == nullptr || !location->customSettings) return fallback;
        const TBCore::Utils::JsonValue* entry = location->customSettings->Find(name);
        if (entry == nullptr) return fallback;
        const T* value = nullptr;
        if constexpr (std::same_as<T, bool>) {
            value = entry->AsBool();
        } else {
            value = entry->AsInt32();
        }
        return value != nullptr ? *value : fallback;
    }
};

}  // namespace TBServer::Requests
