/*
 * Supplies the fixed answers for a platform without settings of its own, and holds the two
 * country-code events. Both events are static, so listeners hear a code whichever settings object
 * sends it.
 */
#include "core/utils/device/DeviceSettings.h"

namespace TBCore::Utils {

namespace {
// Constant-initialised, so these exist before any start-up code runs and the references below can
// bind to them.
constinit Events::NeverDestroyed<Events::Event<std::string>> s_recievedCountryCodeNetwork;
constinit Events::NeverDestroyed<Events::Event<std::string>> s_recievedCountryCode;
}  // namespace

Events::Event<std::string>& DeviceSettings::RecievedCountryCodeNetwork = s_recievedCountryCodeNetwork.Get();
Events::Event<std::string>& DeviceSettings::RecievedCountryCode = s_recievedCountryCode.Get();

void DeviceSettings::SendRecievedCountryCodeNetworkEvent(const std::string& code) {
    RecievedCountryCodeNetwork.Raise(code);
}

void DeviceSettings::SendRecievedCountryCodeEvent(const std::string& code) { RecievedCountryCode.Raise(code); }

const std::vector<DeviceSettings::InstalledKeyboard>& DeviceSettings::GetKeyboards() {
    // Filled only when nothing is stored yet; the returned reference points into this object and
    // must not outlive it.
    if (!m_keyboards) m_keyboards = std::vector<InstalledKeyboard>{{"en_GB", "English"}};
    return *m_keyboards;
}

std::string DeviceSettings::GetLanguageCode() { return "en_GB"; }

// The event fires inside the call, so listeners subscribed afterwards miss it.
void DeviceSettings::RequestProductLocale(const std::string& /*productID*/) { SendRecievedCountryCodeEvent("GB"); }

// Raises no event here, so callers must not depend on a reply.
void DeviceSettings::RequestCountryCodeFromNetwork() {}

void DeviceSettings::RequestStoragePermision(const std::string& /*title*/, const std::string& /*body*/,
                                             const std::string& /*okay*/) {}

bool DeviceSettings::HasStoragePermission() { return false; }

float DeviceSettings::OSVersionNumberAsFloat() { return 0.0f; }

std::string DeviceSettings::ShortOSVersionNumber() { return ""; }

std::string DeviceSettings::GetRegion() { return ""; }

}  // namespace TBCore::Utils
