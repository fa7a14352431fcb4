/*
 * Feeds the upgrade tracks of the settings into the upgrade manager. Awake registers all three
 * names and then configures the manager; later updates replace only the tracks that are present.
 * Both paths read the settings through CurrentTracks, where a missing document or track shows up
 * as a null pointer, and each path decides what to do about it.
 */
#include "game/upgrades/UpgradeManagerData.h"

#include <memory>
#include <string>

#include "core/tamble/Tamble.h"
#include "game/upgrades/ProjectUpgrades.h"
#include "gameplay/bank/SimpleBank.h"
#include "gameplay/upgrades/UpgradeManager.h"
#include "platform/frame/Log.h"
#include "settings/gamesettings/GameSettings.h"
#include "settings/gamesettings/GameSettingsEvents.h"

namespace {

using TBGameSettings::GameSettings::GameSettings;
using TBGameplay::UpgradeManager;
using UpgradeSettings = GameSettings::UpgradeSettings;

// The shared pointers keep the groups alive while they are being used, even if the settings are
// replaced meanwhile. Null means the settings lack that group.
struct Tracks {
    std::shared_ptr<const UpgradeSettings> power;
    std::shared_ptr<const UpgradeSettings> offline;
    std::shared_ptr<const UpgradeSettings> fuel;
    std::shared_ptr<const GameSettings::VideoRewardButtonSettings> offlineButtons;
};

Tracks CurrentTracks() {
    const std::shared_ptr<GameSettings> settings = Tamble::GetGameSettings();
    if (settings == nullptr) return {};
    Tracks tracks;
    // Read outside the check below because the button settings do not belong to the upgrades group
    // and can be present without it.
    tracks.offlineButtons = settings->offlineEarningsVideoRewardButton;
    if (const auto& upgrades = settings->upgrades) {
        tracks.power = upgrades->powerSettings;
        tracks.offline = upgrades->offlineUpgradeSettings;
        tracks.fuel = upgrades->fuelSettings;
    }
    return tracks;
}

const UpgradeSettings& OrEmpty(const std::shared_ptr<const UpgradeSettings>& track, const char* name) {
    // Static because the function returns a reference, which would dangle if it named an ordinary
    // local.
    static const UpgradeSettings kEmpty;
    if (track != nullptr) return *track;
    platform::Log::Warning(std::string("The settings have no upgrade track for ") + name);
    return kEmpty;
}

void UpdateIfPresent(UpgradeManager& manager, const char* name, const std::shared_ptr<const UpgradeSettings>& track) {
    // A missing track is skipped rather than passed through OrEmpty, since an empty definition
    // would overwrite the one already registered.
    if (track != nullptr) manager.UpdateUpgrade(name, *track);
}

}  // namespace

void UpgradeManagerData::Awake() {
    using TBGameSettings::GameSettings::GameSettingsEvents;
    // Subscribed before the manager is checked, so an object that woke without a manager still
    // hears later updates; the handler makes its own check.
    m_settingsUpdated = GameSettingsEvents::GameSettingsUpdated.Subscribe([this] { OnGameSettingsUpdated(); });
    UpgradeManager* manager = UpgradeManager::Instance();
    if (manager == nullptr) return;
    const Tracks tracks = CurrentTracks();
    manager->Register(ProjectUpgrades::POWER, OrEmpty(tracks.power, ProjectUpgrades::POWER), 0);
    manager->RegisterOfflineEarnings(ProjectUpgrades::OFFLINE_EARNINGS,
                                     OrEmpty(tracks.offline, ProjectUpgrades::OFFLINE_EARNINGS), tracks.offlineButtons,
                                     0);
    manager->Register(ProjectUpgrades::FUEL, OrEmpty(tracks.fuel, ProjectUpgrades::FUEL), 0);
    manager->Configure(true);
}

void UpgradeManagerData::OnDestroy() { m_settingsUpdated.Unsubscribe(); }

// A refresh of the bank makes every coin listener, the upgrade buttons among
// them, redraw with the new costs.
void UpgradeManagerData::OnGameSettingsUpdated() {
    UpgradeManager* manager = UpgradeManager::Instance();
    if (manager == nullptr) return;
    const Tracks tracks = CurrentTracks();
    UpdateIfPresent(*manager, ProjectUpgrades::POWER, tracks.power);
    UpdateIfPresent(*manager, ProjectUpgrades::OFFLINE_EARNINGS, tracks.offline);
    UpdateIfPresent(*manager, ProjectUpgrades::FUEL, tracks.fuel);
    // Comes after the updates so that listeners redraw from the new definitions; adding 0 leaves
    // the balance as it was.
    if (TBGameplay::SimpleBank* bank = TBGameplay::SimpleBank::Instance()) bank->AddMoney(0);
}
