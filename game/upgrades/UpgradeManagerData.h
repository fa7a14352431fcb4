// Binds the game's three upgrades to the remote settings: registers them
// when the game scene comes up and replaces their definitions on every
// settings update. A document without the upgrades, or without one of the
// three, still registers every name (the missing ones with an empty
// definition, logged), so that each name the game asks for exists; an update
// without a track keeps that track's definition.
#pragma once

#include "core/events/Subscription.h"
#include "platform/objects/Component.h"

class UpgradeManagerData : public platform::Component {
public:
    static constexpr const char* kTypeName = "UpgradeManagerData";

    void Awake() override;
    void OnDestroy() override;

private:
    void OnGameSettingsUpdated();

    TBCore::Events::Subscription m_settingsUpdated;
};
