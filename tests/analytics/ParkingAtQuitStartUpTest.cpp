// Parking through the real start-up of an offline player: the records the
// quit work parks are in the saved preferences once the app has quit.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "analytics/schemas/RewardAdOfferedSchema.h"
#include "content/RegisterContent.h"
#include "content/scenes/BootScene.h"
#include "core/facade/AnalyticsAccess.h"
#include "core/facade/Brolvane.h"
#include "core/savedata/FrameworkBuckets.h"
#include "core/savedata/SaveDataManager.h"
#include "platform/frame/Engine.h"
#include "platform/objects/GameObject.h"
#include "platform/objects/SceneManager.h"
#include "tests/support/TestEngine.h"
#include "tests/support/TestStorage.h"

namespace {

using Bucket = TBCore::SaveData::BucketAnalyticsProviderLocalStorage;

class FrameworkBucketsOnly final : public TBCore::SaveData::SaveDataManager::IDelegate {
public:
    void CreateProjectBuckets(std::vector<std::unique_ptr<TBCore::SaveData::BucketBase>>&) override {}
};

// The parked records' texts as the saved preferences hold them.
std::vector<std::string> SavedParkedRecords() {
    FrameworkBucketsOnly buckets;
    TBCore::SaveData::SaveDataManager saved;
    saved.Initialise(&buckets);
    std::vector<std::string> texts;
    const int count = saved.GetInt(Bucket::ITEM_COUNT, "", 0);
    for (int i = 0; i < count; ++i) {
        texts.push_back(saved.GetString(Bucket::ITEM_JSON, std::to_string(i), "").value_or(""));
    }
    return texts;
}

// The record still open at quit is sent by the analytics quit work, which
// runs after the quit's first save.
TEST(ParkingAtQuitStartUp, ARecordParkedByTheQuitWorkIsSaved) {
    testsupport::UseMemoryStorage();
    testsupport::TestEngine engine;
    RegisterContent();
    ASSERT_TRUE(platform::SceneManager::LoadScene(Content::BootScene::NAME));
    engine.Step(2);
    TBCore::Brolvane::Analytics()->GetOrJoinEvent<TBAnalytics::Analytics::RewardAdOfferedSchema>();

    platform::Engine::Quit();

    int offers = 0;
    for (const std::string& text : SavedParkedRecords()) {
        offers += text.find(TBAnalytics::Analytics::RewardAdOfferedSchema::EVENT_NAME) != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(offers, 1);
}

}  // namespace
