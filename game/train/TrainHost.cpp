/*
 * Chooses the host that answers the train's questions and supplies the default host's answers.
 * Current returns the installed host or else one long-lived fallback, so its callers need no null
 * test. The default host reads frictions from the settings document and keeps the level index in
 * the player preferences.
 */
#include "game/train/TrainHost.h"

#include <limits>

#include "core/tamble/Tamble.h"
#include "platform/GameObject.h"
#include "platform/Lifetime.h"
#include "platform/PlayerPrefs.h"
#include "settings/gamesettings/GameSettings.h"

namespace {

using TrainSettings = TBGameSettings::GameSettings::GameSettings::TrainSettings;

// The key and the member must name the same setting: the key tells whether the document gives it,
// the member holds the value. Callers need an is-not-a-number test, as comparing with == never
// matches.
float TrainSetting(const char* key, float TrainSettings::*member) {
    const auto settings = Tamble::GetGameSettings();
    if (settings == nullptr || settings->trainSettings == nullptr || !settings->trainSettings->HasField(key)) {
        return std::numeric_limits<float>::quiet_NaN();
    }
    return (*settings->trainSettings).*member;
}

// Created on first use, so a host can be installed even while other static objects are being set
// up.
std::unique_ptr<TrainHost>& Installed() {
    static std::unique_ptr<TrainHost> host;
    return host;
}

}  // namespace

TrainHost& TrainHost::Current() {
    if (Installed() != nullptr) return *Installed();
    static DefaultTrainHost fallback;
    return fallback;
}

// The previous host is destroyed here, so a reference taken from Current must not be kept across
// this call.
void TrainHost::Install(std::unique_ptr<TrainHost> host) { Installed() = std::move(host); }

int DefaultTrainHost::CurrentLevelNum() { return platform::PlayerPrefs::GetInt(LEVEL_KEY, 0); }

void DefaultTrainHost::AdvanceToNextLevel() {
    // A missing entry counts as level 0, so the first advance stores 1.
    platform::PlayerPrefs::SetInt(LEVEL_KEY, platform::PlayerPrefs::GetInt(LEVEL_KEY, 0) + 1);
}

float TrainHost::SettingsFriction() { return TrainSetting("friction", &TrainSettings::friction); }

float TrainHost::SettingsStaticFriction() { return TrainSetting("staticFriction", &TrainSettings::staticFriction); }

float DefaultTrainHost::GetTrainFriction() { return SettingsFriction(); }

float DefaultTrainHost::GetTrainStaticFriction() { return SettingsStaticFriction(); }

platform::GameObject* DefaultTrainHost::CreateFuelGauge(const std::string& templatePath, platform::GameObject* target,
                                                        const std::string& name) {
    (void)target;
    (void)name;
    platform::GameObject* gauge = platform::Instantiate(templatePath);
    if (gauge != nullptr) gauge->SetActive(false);
    return gauge;
}
