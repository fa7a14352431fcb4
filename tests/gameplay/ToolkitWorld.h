// The world the toolkit's suites run in: the test engine, fresh in-memory
// preferences, a save store holding the game's buckets (handed over by the
// first scene's save interface) published on the facade, and the typed
// analytics hub with a provider that records each progression record.
// SaveWorld and AnalyticsRecorder are the parts other worlds build on.
#pragma once

#include <cstdint>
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
#include "platform/objects/GameObject.h"
#include "tests/support/TestEngine.h"
#include "tests/support/TestStorage.h"

namespace toolkittest {

// Keeps every record of Record::Schema, as Record::From reads it.
template <typename Record>
class AnalyticsRecorder : public TBAnalytics::Analytics::BaseProvider {
public:
    explicit AnalyticsRecorder(std::vector<Record>& records) : m_records(records) {}

    void StartSession() override {}
    void FlushSession() override {}
    void LogEventInternal(TBAnalytics::Analytics::BaseSchema& schema) override {
        if (dynamic_cast<typename Record::Schema*>(&schema) == nullptr) return;
        m_records.push_back(Record::From(schema));
    }

private:
    std::vector<Record>& m_records;
};

struct ProgressionRecord {
    using Schema = TBAnalytics::Analytics::ProgressionSchema;
    static ProgressionRecord From(TBAnalytics::Analytics::BaseSchema& schema) {
        namespace Params = TBAnalytics::Analytics::AnalyticParameterTypes;
        return {schema.GetDictValue<Params::AppActionType, std::string>(),
                schema.GetDictValue<Params::AppActionValue, int32_t>()};
    }

    std::string itemName;
    int value;
    bool operator==(const ProgressionRecord&) const = default;
};

// The test engine, fresh in-memory preferences and a save store holding the
// game's buckets, handed over by the first scene's save interface. What goes
// on the facade is the world's own choice.
class SaveWorld {
public:
    // What the next start-up would read: a new store over the preferences as
    // they were last saved.
    std::unique_ptr<TBCore::SaveData::SaveDataManager> Reload() const {
        auto store = std::make_unique<TBCore::SaveData::SaveDataManager>();
        store->Initialise(m_saveInterface);
        return store;
    }

    TBCore::SaveData::SaveDataManager& Store() { return *m_store; }
    testsupport::TestEngine& Engine() { return m_engine; }

protected:
    SaveWorld() {
        testsupport::UseMemoryStorage();
        platform::GameObject& boot = platform::GameObject::Create("Bootstrap");
        m_saveInterface = &boot.AddComponent<ProjectSaveDataInterface>();
        m_store = std::make_shared<TBCore::SaveData::SaveDataManager>();
        m_store->Initialise(m_saveInterface);
    }

    // Publishes a fresh analytics hub whose one provider keeps every record
    // of Record's schema in records.
    template <typename Record>
    static void RecordAnalytics(std::vector<Record>& records) {
        auto analytics = std::make_shared<TBAnalytics::Analytics::AnalyticsManager>();
        analytics->RegisterProvider(std::make_unique<AnalyticsRecorder<Record>>(records));
        TBCore::Brolvane::InitialiseAnalyticsBrolvane(std::make_shared<TBAnalytics::Analytics::AnalyticsHandler>(),
                                                      analytics);
    }

    testsupport::TestEngine m_engine;
    ProjectSaveDataInterface* m_saveInterface = nullptr;
    std::shared_ptr<TBCore::SaveData::SaveDataManager> m_store;
};

class ToolkitWorld : public SaveWorld {
public:
    ToolkitWorld() {
        TBCore::Brolvane::InitialiseCoreBrolvane(m_store, nullptr, {}, nullptr, nullptr, nullptr, {});
        RecordAnalytics(m_progression);
    }

    const std::vector<ProgressionRecord>& Progression() const { return m_progression; }

private:
    std::vector<ProgressionRecord> m_progression;
};

}  // namespace toolkittest
