#include "core/utils/device/VendorID.h"

#include <charconv>
#include <optional>

#include "core/facade/Brolvane.h"
#include "core/facade/CoreAccess.h"
#include "core/utils/hashes/Encryption.h"
#include "core/utils/time/TimeUtils.h"
#include "platform/frame/Random.h"
#include "platform/device/SystemInfo.h"

namespace TBCore::Utils {

namespace {

// The saved-value access answers a plain text with a default, not "no
// text"; a default that no saved id can be tells the two apart, so a saved
// empty id still counts as saved.
const std::string NOTHING_SAVED("\0vendor_id:nothing saved\0", 25);

std::optional<std::string> ReadSavedId() {
    Brolvane::CoreAccess* core = Brolvane::Core();
    if (core == nullptr) return std::nullopt;
    std::string saved = core->GetString(VendorID::VENDOR_ID_KEY, NOTHING_SAVED);
    if (saved == NOTHING_SAVED) return std::nullopt;
    return saved;
}

void SaveId(const std::string& id) {
    if (Brolvane::CoreAccess* core = Brolvane::Core()) core->SetString(VendorID::VENDOR_ID_KEY, id);
}

std::string ShortestText(float value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

}  // namespace

std::string VendorID::get() {
    if (std::optional<std::string> saved = ReadSavedId()) return *saved;
    std::string id = MakeNewId();
    SaveId(id);
    return id;
}

std::string VendorID::MakeNewId() {
    const std::string device = platform::SystemInfo::GetDeviceUniqueIdentifier();
    if (device != platform::SystemInfo::UNSUPPORTED_IDENTIFIER) return Encryption::CalculateMD5Hash(device);
    const std::string seed =
        std::to_string(TimeUtils::GetEpochTimeMills()) + ShortestText(platform::Random::Value());
    return GENERATED_PREFIX + Encryption::CalculateMD5Hash(seed);
}

}  // namespace TBCore::Utils
