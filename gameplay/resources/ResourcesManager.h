// Any number of named resources, each a signed 64-bit amount kept in the
// player preferences under "Resource_" and its id, with an event after every
// change. A general counterpart of the coin bank; main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "core/events/Event.h"
#include "core/utils/behaviours/MonoSingleton.h"

namespace TBGameplay {

class ResourcesManager : public TBCore::Utils::MonoSingleton<ResourcesManager> {
public:
    using StringLongDelegate = TBCore::Events::Event<std::string, int64_t>;

    static constexpr const char* kTypeName = "TBGameplay.ResourcesManager";
    static constexpr const char* PREFS_RESOURCE = "Resource_";

    // After every change, with the resource id and its new amount.
    static StringLongDelegate& ResourceValueChanged;

    void Init() override {}

    // Loads the saved amount (0 when none or unreadable) and announces it.
    // std::invalid_argument for an id registered before.
    void RegisterResource(const std::string& id);
    // std::out_of_range for an id never registered (as for Add, Purchase and
    // CanAfford).
    int64_t GetResource(const std::string& id) const;
    bool IsRegistered(const std::string& id) const { return m_resourcesValues.contains(id); }
    void Add(const std::string& id, int64_t value);
    // Registers the id when it was not.
    void OverrideValue(const std::string& id, int64_t value);
    // False, with nothing changed, when the amount does not cover cost.
    bool Purchase(const std::string& id, int64_t cost);
    bool CanAfford(const std::string& id, int64_t cost) const;

    static void SendResourceValueChanged(const std::string& id, int64_t newValue);

private:
    void Store(const std::string& id, int64_t amount);

    std::map<std::string, int64_t> m_resourcesValues;
};

}  // namespace TBGameplay
