// The world of the suites of the bank and of what pays into it or buys from
// it: the save world (test engine, fresh in-memory preferences, a save store
// with the game's buckets), the statistics of use and a core canvas for
// pop-ups on the facade, and analytics that keep every currency transaction
// record.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "analytics/AnalyticParameterTypes.h"
#include "analytics/BaseProvider.h"
#include "analytics/schemas/CurrencyTransactionSchema.h"
#include "core/facade/Brolvane.h"
#include "core/stats/UseStatsManager.h"
#include "core/ui/CoreUI.h"
#include "platform/ui/Canvas.h"
#include "tests/gameplay/ToolkitWorld.h"
#include "tests/support/CoreUIWorld.h"
#include "tests/support/UIWorld.h"

namespace toolkittest {

struct Transaction {
    using Schema = TBAnalytics::Analytics::CurrencyTransactionSchema;
    static Transaction From(TBAnalytics::Analytics::BaseSchema& schema) {
        namespace Params = TBAnalytics::Analytics::AnalyticParameterTypes;
        return {schema.GetDictValue<Params::GameCurrencyType, std::string>(),
                schema.GetDictValue<Params::GameCurrencyAdjustment, int64_t>(),
                schema.GetDictValue<Params::GameCurrencyBalance, int64_t>(),
                schema.GetDictValue<Params::GameCurrencyContext, std::string>()};
    }

    std::string type;
    int64_t amount;
    int64_t balance;
    std::string description;
    bool operator==(const Transaction&) const = default;
};

class BankWorld : public SaveWorld {
public:
    BankWorld() {
        m_stats = std::make_shared<TBCore::Stats::UseStatsManager>();
        m_stats->Initialise(*m_store);
        const testsupport::CoreUIWorld core = testsupport::MakeCoreUI();
        m_coreCanvas = &core.canvas;
        m_coreUI = core.coreUI;
        TBCore::Brolvane::InitialiseCoreBrolvane(m_store, m_stats, {}, nullptr, m_coreUI, nullptr, {});
        RecordAnalytics(m_transactions);
    }

    TBCore::Stats::UseStatsManager& Stats() { return *m_stats; }
    // Where pop-ups go.
    platform::Canvas& CoreCanvas() { return *m_coreCanvas; }
    const std::vector<Transaction>& Transactions() const { return m_transactions; }

private:
    std::shared_ptr<TBCore::Stats::UseStatsManager> m_stats;
    testsupport::UIWorld m_ui;
    platform::Canvas* m_coreCanvas = nullptr;
    std::shared_ptr<TBCore::UI::CoreUI> m_coreUI;
    std::vector<Transaction> m_transactions;
};

}  // namespace toolkittest
