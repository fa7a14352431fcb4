/*
 * Default level behaviour, backed by the settings document for frictions and by one saved
 * preference for the level index.
 */
#include "game/context/TrainLevel.h"

#include <limits>

#include "core/tamble/Tamble.h"
#include "platform/objects/GameObject.h"
#include "platform/objects/Lifetime.h"
#include "platform/storage/PlayerPrefs.h"
#include "settings/gamesettings/GameSettings.h"

namespace {

using TrainSettings = TBGameSettings::GameSettings::GameSettings::TrainSettings;

// HasField tells an absent key from a real zero: a friction of 0 in the document returns 0, an
// absent one NaN. NaN compares unequal even to itself, so callers must test with isnan.
float TrainSetting(const char* key, float TrainSettings::*member) {
    const auto settings = Tamble::GetGameSettings();
    if (settings == nullptr || settings->trainSettings == nullptr || !settings->trainSettings->HasField(key)) {
        return std::numeric_limits<float>::quiet_NaN();
    }
    return (*settings->trainSettings).*member;
}

}  // namespace

float TrainLevel::SettingsFriction() { return TrainSetting("friction", &TrainSettings::friction); }

float TrainLevel::SettingsStaticFriction() { return TrainSetting("staticFriction", &TrainSettings::staticFriction); }

int TrainLevel::CurrentLevelNum() { return platform::PlayerPrefs::GetInt(LEVEL_KEY, 0); }

// Reads the preference itself, not the virtual CurrentLevelNum, so an override's index is not what
// gets saved. With nothing stored, 0 becomes 1.
void TrainLevel::AdvanceToNextLevel() {
    platform::PlayerPrefs::SetInt(LEVEL_KEY, platform::PlayerPrefs::GetInt(LEVEL_KEY, 0) + 1);
}

platform::GameObject* TrainLevel::CreateFuelGauge(const std::string& templatePath, platform::GameObject* target,
                                                  const std::string& name) {
    (void)target;
    (void)name;
    platform::GameObject* gauge = platform::Instantiate(templatePath);
    // Starts hidden; showing it is left to the caller.
    if (gauge != nullptr) gauge->SetActive(false);
    return gauge;
}
