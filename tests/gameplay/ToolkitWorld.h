// The world the toolkit's suites run in: the test engine, fresh in-memory
// preferences, a save store holding the game's buckets (handed over by the
// first scene's save interface) published on the facade, and the typed
// analytics hub with a provider that records each progression record.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "analytics/AnalyticParameterTypes.h"
#include "analytics/AnalyticsHandler.h"
#include "analytics/AnalyticsManager.h"
#include "analytics/BaseProvider.h"
#include "analytics/schemas/ProgressionSchema.h"
#include "core/facade/Brolvane.h"
#include "core/facade/CoreAccess.h"
#include "core/savedata/SaveDataManager.h"
#include "game/ProjectSaveDataInterface.h"
#include "platform/GameObject.h"
#include "tests/support/TestEngine.h"
#include "tests/support/TestStorage.h"

namespace toolkittest {

struct ProgressionRecord {
    std::string itemName;
    int value;
    bool operator==(const ProgressionRecord&) const = default;
};

class ProgressionRecorder : public TBAnalytics::Analytics::BaseProvider {
public:
    explicit ProgressionRecorder(std::vector<ProgressionRecord>& records) : m_records(records) {}

    void StartSession() override {}
    void FlushSession() override {}
    void LogEventInternal(TBAnalytics::Analytics::BaseSchema& schema) override {
        namespace Params = TBAnalytics::Analytics::AnalyticParameterTypes;
        if (dynamic_cast<TBAnalytics::Analytics::ProgressionSchema*>(&schema) == nullptr) return;
        m_records.push_back({schema.GetDictValue<Params::AppActionType, std::string>(),
                             schema.GetDictValue<Params::AppActionValue, int32_t>()});
    }

private:
    std::vector<ProgressionRecord>& m_records;
};

class ToolkitWorld {
public:
    ToolkitWorld() {
        testsupport::UseMemoryStorage();
        platform::GameObject& boot = platform::GameObject::Create("Bootstrap");
        m_saveInterface = &boot.AddComponent<ProjectSaveDataInterface>();
        m_store = std::make_shared<TBCore::SaveData::SaveDataManager>();
        m_store->Initialise(m_saveInterface);
        TBCore::Brolvane::InitialiseCoreBrolvane(m_store, nullptr, {}, nullptr, nullptr, nullptr, {});

        auto analytics = std::make_shared<TBAnalytics::Analytics::AnalyticsManager>();
        analytics->RegisterProvider(std::make_unique<ProgressionRecorder>(m_progression));
        TBCore::Brolvane::InitialiseAnalyticsBrolvane(std::make_shared<TBAnalytics::Analytics::AnalyticsHandler>(),
                                                      analytics);
    }

    // What the next start-up would read: a new store over the preferences as
    // they were last saved.
    std::unique_ptr<TBCore::SaveData::SaveDataManager> Reload() const {
        auto store = std::make_unique<TBCore::SaveData::SaveDataManager>();
        store->Initialise(m_saveInterface);
        return store;
    }

    TBCore::SaveData::SaveDataManager& Store() { return *m_store; }
    const std::vector<ProgressionRecord>& Progression() const { return m_progression; }
    testsupport::TestEngine& Engine() { return m_engine; }

private:
    testsupport::TestEngine m_engine;
    ProjectSaveDataInterface* m_saveInterface = nullptr;
    std::shared_ptr<TBCore::SaveData::SaveDataManager> m_store;
    std::vector<ProgressionRecord> m_progression;
};

}  // namespace toolkittest
