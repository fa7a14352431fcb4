// The connection gate: asked when the player taps to start a level. While
// the device is cut off and the settings' force-connection group applies to
// this player, it reports it to analytics, shows the no-connection pop-up
// and refuses; in every other case, including anything it needs being
// missing, it lets play begin. It keeps no state of its own: every refusal
// reports again and shows a new pop-up. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "core/connection/NetworkSettings.h"
#include "core/ui/CoreUI.h"
#include "platform/objects/Object.h"
#include "platform/objects/Ref.h"

namespace TBGameSettings::GameSettings {
class ForceConnectionSettings;
}

namespace TBCore::Network {

class NetworkSettingsManager {
public:
    static constexpr const char* kTypeName = "TBCore.Network.NetworkSettingsManager";

    // The base probe until Initialise.
    NetworkSettingsManager();

    // Takes the scene's core UI interface (for the no-connection pop-up) and
    // the Android probe. A delegate that is a scene object is no longer used
    // once destroyed.
    void Initialise(UI::CoreUI::IDelegate* del);

    NetworkSettings& GetSettings() const { return *m_settings; }
    bool IsInAirplaneMode() const;
    // True: play may begin. False: the device is cut off, the no-connection
    // pop-up shows, and closeCallback (may be empty) runs when it closes.
    bool CheckCanPlay(std::function<void()> closeCallback);

private:
    UI::CoreUI::IDelegate* GetDelegate() const;
    // The Android group when the document has it, else the general one;
    // null without a settings manager, a document or either group.
    static std::shared_ptr<TBGameSettings::GameSettings::ForceConnectionSettings> CurrentForceConnectionSettings();
    static bool IsGatedForThisPlayer(const TBGameSettings::GameSettings::ForceConnectionSettings& settings);
    static void SendNoConnectionEvent();

    std::unique_ptr<NetworkSettings> m_settings;
    UI::CoreUI::IDelegate* m_delegate = nullptr;
    // Set when the delegate is a scene object, to notice its destruction.
    std::optional<platform::Ref<platform::Object>> m_delegateObject;
};

}  // namespace TBCore::Network
