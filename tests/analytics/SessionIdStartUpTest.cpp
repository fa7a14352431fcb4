// The analytics session as the program starts it: after the real start-up,
// records made through the facade carry the engine's session id; a short
// pause goes on with the session and a long one begins a new one.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

#include "analytics/schemas/RewardAdOfferedSchema.h"
#include "content/RegisterContent.h"
#include "content/scenes/BootScene.h"
#include "core/facade/AnalyticsAccess.h"
#include "core/facade/Brolvane.h"
#include "core/tamble/Tamble.h"
#include "platform/frame/Clock.h"
#include "platform/frame/Engine.h"
#include "platform/device/EngineAnalytics.h"
#include "platform/objects/GameObject.h"
#include "platform/objects/SceneManager.h"
#include "tests/support/TestEngine.h"
#include "tests/support/TestStorage.h"

namespace {

using platform::EngineAnalytics;
using TBAnalytics::Analytics::RewardAdOfferedSchema;

// The session of the open reward-offer record, opened as the game opens it.
std::optional<int64_t> SessionOfTheOfferRecord() {
    Tamble::IncreaseRewardAdOfferedCount();
    const auto record = TBCore::Brolvane::Analytics()->GetOrJoinEvent<RewardAdOfferedSchema>();
    if (record == nullptr) return std::nullopt;
    const TBCore::Utils::JsonTable written = record->GetDataHastable();
    const TBCore::Utils::JsonValue* id = written.Find("app_session_id");
    if (id == nullptr || !id->IsInt64()) return std::nullopt;
    return *id->AsInt64();
}

void PauseFor(int64_t millis) {
    platform::Engine::Pause(true);
    platform::Clock::AdvanceFake(millis);
    platform::Engine::Pause(false);
}

TEST(SessionIdStartUp, RecordsCarryTheSessionAndALongPauseBeginsANewOne) {
    testsupport::UseMemoryStorage();
    testsupport::TestEngine engine;
    RegisterContent();
    ASSERT_TRUE(platform::SceneManager::LoadScene(Content::BootScene::NAME));
    engine.Step(2);

    const std::optional<int64_t> first = SessionOfTheOfferRecord();
    ASSERT_TRUE(first.has_value()) << "a record without app_session_id";
    EXPECT_GT(*first, 0);

    // Each pause sends the open record, so each read below is of a new one.
    PauseFor(60'000);
    EXPECT_EQ(SessionOfTheOfferRecord(), first);

    PauseFor(EngineAnalytics::NEW_SESSION_AFTER_PAUSE_MILLIS);
    const std::optional<int64_t> second = SessionOfTheOfferRecord();
    ASSERT_TRUE(second.has_value());
    EXPECT_NE(*second, *first);
}

}  // namespace
