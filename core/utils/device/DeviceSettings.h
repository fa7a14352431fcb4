// The device facts only the platform knows: the player's language and
// country, the installed keyboard languages, the storage permission and the
// operating-system version. This base answers fixed defaults; a platform's
// own settings override what that platform can tell.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/events/Event.h"

namespace TBCore::Utils {

class DeviceSettings {
public:
    struct InstalledKeyboard {
        std::string languageID;
        std::string languageDisplayName;
        bool operator==(const InstalledKeyboard&) const = default;
    };

    virtual ~DeviceSettings() = default;

    // Made on the first call and kept: later calls answer the same list.
    virtual const std::vector<InstalledKeyboard>& GetKeyboards();
    virtual std::string GetLanguageCode();
    // Answers through RecievedCountryCode.
    virtual void RequestProductLocale(const std::string& productID);
    virtual void RequestCountryCodeFromNetwork();
    virtual void RequestStoragePermision(const std::string& title, const std::string& body, const std::string& okay);
    virtual bool HasStoragePermission();
    virtual float OSVersionNumberAsFloat();
    virtual std::string ShortOSVersionNumber();
    virtual std::string GetRegion();

    // Each with the country code.
    static Events::Event<std::string>& RecievedCountryCodeNetwork;
    static Events::Event<std::string>& RecievedCountryCode;
    static void SendRecievedCountryCodeNetworkEvent(const std::string& code);
    static void SendRecievedCountryCodeEvent(const std::string& code);

protected:
    std::optional<std::vector<InstalledKeyboard>> m_keyboards;
};

}  // namespace TBCore::Utils
