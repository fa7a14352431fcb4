// The props of a level's track: the station that shows a key when the next
// level awards one, the finish line and its fireworks, and the coast marker
// at the level's fuel marker.
#pragma once

#include <vector>

#include "core/events/Subscription.h"
#include "platform/objects/Component.h"
#include "platform/objects/Ref.h"

namespace platform {
class GameObject;
}

class Station : public platform::Component {
public:
    platform::Ref<platform::GameObject> m_key;

    void Awake() override;
    void Start() override;

private:
    void ShowKey();

    TBCore::Events::Subscription m_onSettingsUpdated;
};

class FinishingLine : public platform::Component {
public:
    platform::Ref<platform::GameObject> m_fireworks;

    void StartFireworks();
};

class Fireworks : public platform::Component {
public:
    // Inactive until the finish.
    std::vector<platform::Ref<platform::GameObject>> m_fireworks;

    void Awake() override;

private:
    TBCore::Events::Subscription m_onFireworks;
};

class CoastMarker : public platform::Component {
public:
    // A 0..1 parameter of the track spline, not a distance.
    float m_fuelMarker = 0.0f;
    bool m_gameStarted = false;

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void OnGameStarted();

    TBCore::Events::Subscription m_onGameStarted;
};
