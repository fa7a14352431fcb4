/*
 * Awake and Start test m_onAwake in opposite senses, so one of the two schedules the destruction
 * and the other does nothing.
 */
#include "gameplay/utilities/KillMePlease.h"

#include "core/utils/behaviours/RoutineHelper.h"
#include "platform/frame/Routine.h"
#include "platform/objects/GameObject.h"
#include "platform/objects/Lifetime.h"
#include "platform/objects/Ref.h"

namespace TBGameplay {

namespace {

// On the shared carrier, so deactivating the object does not stop it.
platform::Routine DestroyLater(platform::Ref<platform::GameObject> target, float seconds) {
    auto wait = platform::WaitForSeconds{seconds};
    co_await wait;
    // The object may have gone during the wait; the reference then yields null and there is
    // nothing left to destroy.
    if (platform::GameObject* object = target.Get()) platform::Destroy(*object);
}

}  // namespace

void KillMePlease::Awake() {
    if (m_onAwake) ScheduleDestroy();
}

void KillMePlease::Start() {
    if (!m_onAwake) ScheduleDestroy();
}

void KillMePlease::ScheduleDestroy() {
    if (m_killTime <= 0.0f) {
        platform::Destroy(GetGameObject());
        return;
    }
    TBCore::Utils::RoutineHelper* carrier = TBCore::Utils::RoutineHelper::Instance();
    // Without a carrier no countdown starts, and the object stays.
    if (carrier == nullptr) return;
    carrier->Run(DestroyLater(platform::Ref<platform::GameObject>(&GetGameObject()), m_killTime));
}

}  // namespace TBGameplay
