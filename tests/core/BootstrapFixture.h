// Shared by the start-up tests: a step recorder on the start-up's observer,
// a game component that notes when it comes up, and a first scene built from
// a list of game objects.
#pragma once

#include <algorithm>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/facade/Brolvane.h"
#include "core/startup/Bootstrap.h"
#include "platform/objects/GameObject.h"
#include "platform/objects/SceneManager.h"

namespace bootstraptest {

using TBCore::Bootstrap;
using Steps = std::vector<std::string>;

// The start-up sequence when every step succeeds, with "Game" as the only
// listed game object.
inline const Steps kStartUpSteps = {
    "InitDebugger",
    "InitCore",
    "InitSaveData",
    "InitAppDelegateLoudspeaker",
    "InitDeviceSettingsManager",
    "InitCoreUI",
    "InitInput",
    "InitNetworkManager",
    "CreateLocalPushNotification",
    "PublishCoreAccess",
    "InitServer",
    "InitLocalisation",
    "InitGameSettings",
    "InitLocalPushNotification",
    "InitAnalytics",
    "InitGDPR",
    "InitAds",
    "InitCrossPromotion",
    "InitMarket",
    "InitRating",
    "InitAudio",
    "InitHaptics",
    "SetCrossLinks",
    "InitSceneExecutionOrder",
    "InitSceneExecutionOrder: Game",
};

// Records every step the start-up reports, and anything a test notes in
// between; throws at the step named by FailAt, as a failing step would.
class StepRecorder {
public:
    StepRecorder() {
        Bootstrap::SetStepObserver([this](std::string_view step) {
            m_entries.emplace_back(step);
            if (step == m_failAt) throw std::runtime_error("injected failure");
        });
    }
    ~StepRecorder() { Bootstrap::SetStepObserver(nullptr); }
    StepRecorder(const StepRecorder&) = delete;
    StepRecorder& operator=(const StepRecorder&) = delete;

    void FailAt(std::string step) { m_failAt = std::move(step); }
    void Note(std::string entry) { m_entries.push_back(std::move(entry)); }
    void Clear() { m_entries.clear(); }
    const Steps& Entries() const { return m_entries; }
    int Count(std::string_view entry) const {
        return static_cast<int>(std::count(m_entries.begin(), m_entries.end(), entry));
    }

private:
    Steps m_entries;
    std::string m_failAt;
};

inline bool AllSlotsPublished() {
    using TBCore::Brolvane;
    return Brolvane::Ads() && Brolvane::Analytics() && Brolvane::Audio() && Brolvane::Core() &&
           Brolvane::CrossPromotion() && Brolvane::GameSettings() && Brolvane::GDPR() && Brolvane::Haptics() &&
           Brolvane::Localisation() && Brolvane::Market() && Brolvane::Rating() && Brolvane::Server();
}

// A game manager stand-in: notes its object's name when it wakes, and
// whether every facade slot was published by then.
struct ComesUp : platform::Component {
    static inline Steps s_order;
    static inline bool s_sawEverySlot = true;
    bool m_throws = false;

    void Awake() override {
        s_order.push_back(GetName());
        s_sawEverySlot = s_sawEverySlot && AllSlotsPublished();
        if (m_throws) throw std::runtime_error("game object failed to wake");
    }
};

struct GameObjectSpec {
    std::string name;
    bool throws = false;
};

// A first scene: the start-up object, then inactive game objects created in
// the order given and listed for start-up in `listed` order (names).
inline void RegisterBootScene(const std::string& sceneName, std::vector<GameObjectSpec> created,
                              std::vector<std::string> listed) {
    platform::SceneManager::RegisterScene(sceneName, [created, listed](platform::Scene&) {
        std::vector<platform::GameObject*> objects;
        for (const GameObjectSpec& shape : created) {
            platform::GameObject& object = platform::GameObject::Create(shape.name);
            object.SetActive(false);
            object.AddComponent<ComesUp>().m_throws = shape.throws;
            objects.push_back(&object);
        }
        auto& bootstrap = platform::GameObject::Create("Bootstrap").AddComponent<Bootstrap>();
        for (const std::string& name : listed) {
            auto found = std::find_if(objects.begin(), objects.end(),
                                      [&name](platform::GameObject* object) { return object->GetName() == name; });
            bootstrap.m_sceneExecutionOrder.emplace_back(found == objects.end() ? nullptr : *found);
        }
    });
}

}  // namespace bootstraptest
