// Where the player preferences persist. The store keeps every value in
// memory and hands its backend the changes of each save in one batch.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>

namespace platform {

// A preference keeps the type it was written with.
using PrefValue = std::variant<int32_t, float, std::string>;
using PrefsSnapshot = std::map<std::string, PrefValue, std::less<>>;

// Bit-exact equality, so NaN equals itself and 0.0f differs from -0.0f.
bool SamePrefValue(const PrefValue& a, const PrefValue& b);

struct PrefsChanges {
    // Everything stored is removed before the entries are applied.
    bool deleteAllFirst = false;
    // A value is written; nullopt deletes the key.
    std::map<std::string, std::optional<PrefValue>, std::less<>> entries;

    bool Empty() const { return !deleteAllFirst && entries.empty(); }
};

class PlayerPrefsBackend {
public:
    virtual ~PlayerPrefsBackend() = default;

    // Everything stored, or nullopt when the store cannot be read.
    virtual std::optional<PrefsSnapshot> Load() = 0;
    // Applies all of the changes or, on failure, none of them.
    virtual bool Apply(const PrefsChanges& changes) = 0;
    // Puts everything applied where it lasts and lets go of the store;
    // false when that fails.
    virtual bool Close() { return true; }
};

// Keeps the values in this object only: for tests and for the time before
// the runner chooses a file.
class MemoryPrefsBackend final : public PlayerPrefsBackend {
public:
    std::optional<PrefsSnapshot> Load() override { return m_values; }
    bool Apply(const PrefsChanges& changes) override;

private:
    PrefsSnapshot m_values;
};

}  // namespace platform
