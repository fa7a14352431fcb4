#include "core/startup/Bootstrap.h"

#include <algorithm>
#include <exception>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/debug/Debugger.h"
#include "core/events/CoreEvents.h"
#include "core/facade/Brolvane.h"
#include "core/facade/CrossPromotionAccess.h"
#include "core/startup/ServiceTable.h"
#include "core/utils/device/DeviceSettingsManager.h"
#include "monetisation/ads/AdsManager.h"
#include "monetisation/market/MarketManager.h"
#include "platform/frame/Engine.h"
#include "platform/objects/Lifetime.h"
#include "platform/frame/Log.h"
#include "platform/device/Permissions.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/objects/Resources.h"
#include "server/player/PlayerHandler.h"
#include "server/server/Server.h"

namespace TBCore {

namespace {

using StartUp::FacadeSlot;
using StartUp::RelayCall;
using StartUp::ServiceRow;

// Where the run of rows that starts at `first` and shares its `key` ends.
size_t EndOfRun(std::span<const ServiceRow> rows, size_t first, const char* ServiceRow::*key) {
    size_t end = first + 1;
    while (end < rows.size() && StartUp::SameName(rows[end].*key, rows[first].*key)) ++end;
    return end;
}

// The facade slots the rows are published in, each once, in row order.
std::vector<FacadeSlot> SlotsOf(std::span<const ServiceRow> rows) {
    std::vector<FacadeSlot> slots;
    for (const ServiceRow& row : rows) {
        if (row.slot.name == nullptr) continue;
        const auto published = [&row](const FacadeSlot& slot) { return StartUp::SameName(slot.name, row.slot.name); };
        if (std::ranges::none_of(slots, published)) slots.push_back(row.slot);
    }
    return slots;
}

// A row without a way to make its service leaves it empty: not made yet.
void Make(Bootstrap& boot, const ServiceRow& row) {
    if (row.make != nullptr) row.make(boot);
}

// The class name without its namespaces, then the call: "Server.DoOnApplicationQuit".
std::string RelayStepName(const ServiceRow& row, const RelayCall& call) {
    const std::string_view typeName = row.typeName;
    return std::string(typeName.substr(typeName.rfind('.') + 1)) + "." + call.name;
}

}  // namespace

void Bootstrap::SetStepObserver(StepObserver observer) { s_stepObserver = std::move(observer); }

Bootstrap* Bootstrap::GetInstance() { return s_instance.Get(); }

std::vector<std::string> Bootstrap::GetCreatedServices() const {
    std::vector<const ServiceRow*> rows;
    for (const ServiceRow& row : StartUp::ServiceTable::Rows()) rows.push_back(&row);
    std::ranges::sort(rows, {}, [](const ServiceRow* row) { return row->listed; });
    std::vector<std::string> names;
    for (const ServiceRow* row : rows) {
        if (row->isHeld(*this)) names.emplace_back(row->typeName);
    }
    return names;
}

void Bootstrap::HandleRecievedMemoryWarning() { platform::Resources::UnloadUnusedAssets(); }

// ---- engine callbacks ----

void Bootstrap::Awake() {
    if (s_instance) {
        platform::Destroy(GetGameObject());
        return;
    }
    s_instance.Reset(this);
    platform::DontDestroyOnLoad(GetGameObject());
    m_afterPauseHook = platform::Engine::AddAfterPauseHook([this](bool pause) { FinishApplicationPause(pause); });
    RunStartUp();
}

void Bootstrap::Start() {
    if (!IsFirstCopy()) return;
    RunStep("TryShowBootCrossPromotion", [this] { TryShowBootCrossPromotion(); });
    RunStep("TryShowBootSubscription", [this] { TryShowBootSubscription(); });
    RunStep("AskAndroidPermissions", [this] { AskAndroidPermissions(); });
}

void Bootstrap::OnApplicationPause(bool pause) {
    if (!IsFirstCopy()) return;
    Relay(&ServiceRow::suspend, pause);
    RunStep("CoreEvents.highPriorityOnApplicationPause",
            [pause] { Events::CoreEvents::SendHighPriorityOnApplicationPauseEvent(pause); });
    Relay(&ServiceRow::pause, pause);
    RunStep("CoreEvents.lowPriorityOnApplicationPause",
            [pause] { Events::CoreEvents::SendLowPriorityOnApplicationPauseEvent(pause); });
    m_pauseToFinish = true;
}

void Bootstrap::FinishApplicationPause(bool pause) {
    if (!m_pauseToFinish) return;
    m_pauseToFinish = false;
    Relay(&ServiceRow::afterPause, pause);
}

void Bootstrap::OnApplicationQuit() {
    if (!IsFirstCopy()) return;
    Relay(&ServiceRow::suspend, true);
    RunStep("CoreEvents.highPriorityOnApplicationQuit",
            [] { Events::CoreEvents::SendHighPriorityOnApplicationQuitEvent(); });
    Relay(&ServiceRow::quit, true);
    RunStep("CoreEvents.lowPriorityOnApplicationQuit",
            [] { Events::CoreEvents::SendLowPriorityOnApplicationQuitEvent(); });
    Relay(&ServiceRow::afterQuit, true);
}

void Bootstrap::OnDestroy() {
    if (m_afterPauseHook != 0) platform::Engine::RemoveAfterPauseHook(m_afterPauseHook);
}

// ---- step running ----

bool Bootstrap::IsFirstCopy() const { return s_instance.Get() == this; }

void Bootstrap::RunStartUp() {
    RunStep("InitDebugger", [] { Debugging::Debugger::Init(); });
    RunServiceSteps();
    RunStep("SetCrossLinks", [this] { SetCrossLinks(); });
    if (m_failedSteps > 0) RunStep("PublishUnpublishedSlots", [this] { PublishUnpublishedSlots(); });
    RunStep("InitSceneExecutionOrder", [this] { InitSceneExecutionOrder(); });
}

void Bootstrap::RunStep(std::string_view name, const std::function<void()>& step) {
    try {
        if (s_stepObserver) s_stepObserver(name);
        step();
    } catch (const std::exception& error) {
        ++m_failedSteps;
        platform::Log::Error(std::string(kTypeName) + ": step " + std::string(name) + " failed: " + error.what());
    } catch (...) {
        ++m_failedSteps;
        platform::Log::Error(std::string(kTypeName) + ": step " + std::string(name) + " failed");
    }
}

// ---- the one-time start-up sequence ----

// One guarded step per run of rows with the same step, each followed by the
// later starts that wait for it.
void Bootstrap::RunServiceSteps() {
    const std::span<const ServiceRow> rows = StartUp::ServiceTable::Rows();
    for (size_t first = 0; first < rows.size();) {
        const size_t end = EndOfRun(rows, first, &ServiceRow::step);
        const std::span<const ServiceRow> step = rows.subspan(first, end - first);
        RunStep(step.front().step, [this, step] { MakeServices(step); });
        for (const ServiceRow& row : rows) {
            if (row.start.step == nullptr || !StartUp::SameName(row.start.after, step.front().step)) continue;
            RunStep(row.start.step, [this, &row] {
                if (row.isHeld(*this)) row.start.start(*this);
            });
        }
        first = end;
    }
}

// Makes one step's services, then publishes the slots they go in. A step
// whose rows name sub-steps makes each in a guarded sub-step and publishes in
// one of its own, so a failing service leaves the others made.
void Bootstrap::MakeServices(std::span<const ServiceRow> rows) {
    if (rows.front().subStep == nullptr) {
        for (const ServiceRow& row : rows) Make(*this, row);
        for (const FacadeSlot& slot : SlotsOf(rows)) slot.publish(*this);
        return;
    }
    for (size_t first = 0; first < rows.size();) {
        const size_t end = EndOfRun(rows, first, &ServiceRow::subStep);
        const std::span<const ServiceRow> subStep = rows.subspan(first, end - first);
        RunStep(subStep.front().subStep, [this, subStep] {
            for (const ServiceRow& row : subStep) Make(*this, row);
        });
        first = end;
    }
    for (const FacadeSlot& slot : SlotsOf(rows)) {
        RunStep(std::string("Publish") + slot.name, [this, &slot] { slot.publish(*this); });
    }
}

// Tells the held services in the relay's order, each in a guarded step.
void Bootstrap::Relay(RelayCall ServiceRow::*relay, bool flag) {
    std::vector<const ServiceRow*> told;
    for (const ServiceRow& row : StartUp::ServiceTable::Rows()) {
        if ((row.*relay).position > 0) told.push_back(&row);
    }
    std::ranges::sort(told, {}, [relay](const ServiceRow* row) { return (row->*relay).position; });
    for (const ServiceRow* row : told) {
        const RelayCall& call = row->*relay;
        if (call.onlyGoingAway && !flag) continue;
        if (!row->isHeld(*this)) continue;
        RunStep(RelayStepName(*row, call), [this, &call, flag] { call.tell(*this, flag); });
    }
}

void Bootstrap::SetCrossLinks() {
    if (m_adsManager) m_adsManager->SetGDPRManager(m_gdprManager);
    if (m_playerHandler != nullptr) m_playerHandler->SetGDPRManager(m_gdprManager);
    if (m_adsManager) m_adsManager->LoadInterstitial();
    if (m_marketManager != nullptr) m_marketManager->SetAnalyticsHandler(m_analyticsHandler);
}

// A step that failed before publishing its slot leaves it empty; this fills
// every empty slot with what start-up holds, so game code never meets one.
// Slots already published keep their access objects.
void Bootstrap::PublishUnpublishedSlots() {
    for (const FacadeSlot& slot : SlotsOf(StartUp::ServiceTable::Rows())) slot.publish(*this);
}

void Bootstrap::InitSceneExecutionOrder() {
    for (size_t index = 0; index < m_sceneExecutionOrder.size(); ++index) {
        platform::GameObject* object = m_sceneExecutionOrder[index].Get();
        if (object == nullptr) {
            platform::Log::Warning(std::string(kTypeName) + ": scene execution order entry " +
                                   std::to_string(index) + " is missing");
            continue;
        }
        RunStep("InitSceneExecutionOrder: " + object->GetName(), [object] { object->SetActive(true); });
    }
}

// ---- first-frame work ----

void Bootstrap::TryShowBootCrossPromotion() {
    if (Brolvane::CrossPromotionAccess* access = Brolvane::CrossPromotion()) {
        access->TryShowCrossPromotionBootInterstitial();
    }
}

void Bootstrap::TryShowBootSubscription() {
    if (m_marketManager != nullptr) m_marketManager->TryShowBootSubscriptionPopUp();
}

void Bootstrap::AskAndroidPermissions() {
    if (platform::PlayerPrefs::GetInt(PERMISSIONS_ASKED_KEY, 0) != 0) return;
    if (HasStoragePermission()) return;
    platform::PlayerPrefs::SetInt(PERMISSIONS_ASKED_KEY, 1);
    RunStep("RequestStoragePermission", [this] { RequestStoragePermission(); });
}

// Without the device settings the permission counts as not held, as their
// default answer has it.
bool Bootstrap::HasStoragePermission() const {
    return m_deviceSettingsManager && m_deviceSettingsManager->GetSettings().HasStoragePermission();
}

// The answer is not awaited: a refusal goes unnoticed, and the preference
// keeps the request from being made again.
void Bootstrap::RequestStoragePermission() {
    if (platform::Permissions::HasUserAuthorizedPermission(STORAGE_PERMISSION)) return;
    platform::Permissions::RequestUserPermission(STORAGE_PERMISSION);
}

// ---- helpers ----

std::optional<std::string> Bootstrap::GetBackEndPlayerId() const {
    if (m_server == nullptr || m_server->GetAuthDetails().authPlayerId.empty()) return std::nullopt;
    return m_server->GetAuthDetails().authPlayerId;
}

platform::GameObject* Bootstrap::GetStartUpParent() const { return GetGameObject().GetParent(); }

}  // namespace TBCore
