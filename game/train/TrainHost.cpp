#include "game/train/TrainHost.h"

#include "core/tamble/Tamble.h"
#include "platform/GameObject.h"
#include "platform/Lifetime.h"
#include "platform/PlayerPrefs.h"
#include "settings/gamesettings/GameSettings.h"

namespace {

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

void TrainHost::Install(std::unique_ptr<TrainHost> host) { Installed() = std::move(host); }

int DefaultTrainHost::CurrentLevelNum() { return platform::PlayerPrefs::GetInt(LEVEL_KEY, 0); }

void DefaultTrainHost::AdvanceToNextLevel() {
    platform::PlayerPrefs::SetInt(LEVEL_KEY, platform::PlayerPrefs::GetInt(LEVEL_KEY, 0) + 1);
}

float DefaultTrainHost::GetTrainFriction() {
    const auto settings = Tamble::GetGameSettings();
    return settings != nullptr && settings->trainSettings != nullptr ? settings->trainSettings->friction : 0.0f;
}

float DefaultTrainHost::GetTrainStaticFriction() {
    const auto settings = Tamble::GetGameSettings();
    return settings != nullptr && settings->trainSettings != nullptr ? settings->trainSettings->staticFriction : 0.0f;
}

platform::GameObject* DefaultTrainHost::CreateFuelGauge(const std::string& templatePath, platform::GameObject* target,
                                                        const std::string& name) {
    (void)target;
    (void)name;
    platform::GameObject* gauge = platform::Instantiate(templatePath);
    if (gauge != nullptr) gauge->SetActive(false);
    return gauge;
}
