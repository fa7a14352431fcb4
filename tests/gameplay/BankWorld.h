// The world of the suites of the bank and of what pays into it or buys from
// it: the test engine, fresh in-memory preferences, a save store with the
// game's buckets, the statistics of use and a core canvas for pop-ups on
// the facade, and analytics that keep every currency
// transaction record.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "analytics/AnalyticParameterTypes.h"
#include "analytics/AnalyticsHandler.h"
#include "analytics/AnalyticsManager.h"
#include "analytics/BaseProvider.h"
#include "analytics/schemas/CurrencyTransactionSchema.h"
#include "core/facade/Brolvane.h"
#include "core/interface/CoreUIInterface.h"
#include "core/savedata/SaveDataManager.h"
#include "core/stats/UseStatsManager.h"
#include "core/ui/CoreUI.h"
#include "platform/Canvas.h"
#include "game/ProjectSaveDataInterface.h"
#include "platform/GameObject.h"
#include "tests/support/TestEngine.h"
#include "tests/support/TestStorage.h"
#include "tests/support/UIWorld.h"

namespace toolkittest {

struct Transaction {
    std::string type;
    int64_t amount;
    int64_t balance;
    std::string description;
    bool operator==(const Transaction&) const = default;
};

class CurrencyRecorder : public TBAnalytics::Analytics::BaseProvider {
public:
    explicit CurrencyRecorder(std::vector<Transaction>& records) : m_records(records) {}

    void StartSession() override {}
    void FlushSession() override {}
    void LogEventInternal(TBAnalytics::Analytics::BaseSchema& schema) override {
        namespace Params = TBAnalytics::Analytics::AnalyticParameterTypes;
        if (dynamic_cast<TBAnalytics::Analytics::CurrencyTransactionSchema*>(&schema) == nullptr) return;
        m_records.push_back({schema.GetDictValue<Params::GameCurrencyType, std::string>(),
                             schema.GetDictValue<Params::GameCurrencyAdjustment, int64_t>(),
                             schema.GetDictValue<Params::GameCurrencyBalance, int64_t>(),
                             schema.GetDictValue<Params::GameCurrencyContext, std::string>()});
    }

private:
    std::vector<Transaction>& m_records;
};

class BankWorld {
public:
    BankWorld() {
        testsupport::UseMemoryStorage();
        platform::GameObject& boot = platform::GameObject::Create("Bootstrap");
        m_saveInterface = &boot.AddComponent<ProjectSaveDataInterface>();
        m_store = std::make_shared<TBCore::SaveData::SaveDataManager>();
        m_store->Initialise(m_saveInterface);
        m_stats = std::make_shared<TBCore::Stats::UseStatsManager>();
        m_stats->Initialise(*m_store);
        m_coreCanvas = &testsupport::UIWorld::AddCanvas("CoreCanvas");
        auto& coreUIInterface =
            platform::GameObject::Create("CoreUI").AddComponent<TBCore::Interface::CoreUIInterface>();
        coreUIInterface.m_canvas = m_coreCanvas;
        m_coreUI = std::make_shared<TBCore::UI::CoreUI>();
        m_coreUI->Initialise(&coreUIInterface);
        TBCore::Brolvane::InitialiseCoreBrolvane(m_store, m_stats, {}, nullptr, m_coreUI, nullptr, {});

        auto analytics = std::make_shared<TBAnalytics::Analytics::AnalyticsManager>();
        analytics->RegisterProvider(std::make_unique<CurrencyRecorder>(m_transactions));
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
    TBCore::Stats::UseStatsManager& Stats() { return *m_stats; }
    // Where pop-ups go.
    platform::Canvas& CoreCanvas() { return *m_coreCanvas; }
    const std::vector<Transaction>& Transactions() const { return m_transactions; }
    testsupport::TestEngine& Engine() { return m_engine; }

private:
    testsupport::TestEngine m_engine;
    ProjectSaveDataInterface* m_saveInterface = nullptr;
    std::shared_ptr<TBCore::SaveData::SaveDataManager> m_store;
    std::shared_ptr<TBCore::Stats::UseStatsManager> m_stats;
    testsupport::UIWorld m_ui;
    platform::Canvas* m_coreCanvas = nullptr;
    std::shared_ptr<TBCore::UI::CoreUI> m_coreUI;
    std::vector<Transaction> m_transactions;
};

}  // namespace toolkittest
