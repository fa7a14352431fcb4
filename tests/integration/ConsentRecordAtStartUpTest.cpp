// The real start-up against the local peer: the consent record that comes
// with the fetched player reaches the consent manager, which takes the one
// thing it adopts from it, a revocation by the back end's staff.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "content/RegisterContent.h"
#include "content/scenes/BootScene.h"
#include "content/ui/GDPRTemplates.h"
#include "core/facade/Brolvane.h"
#include "core/facade/CoreAccess.h"
#include "core/savedata/FrameworkBuckets.h"
#include "core/savedata/SaveDataManager.h"
#include "platform/device/AdvertisingId.h"
#include "platform/device/Device.h"
#include "platform/objects/GameObject.h"
#include "platform/objects/SceneManager.h"
#include "tests/integration/LoopbackClient.h"
#include "tests/integration/PeerAnswers.h"

namespace {

using TBCore::SaveData::BucketGDPR;

constexpr const char* VERSION = Content::GDPRTemplates::CONSENT_VERSION;
constexpr int64_t CONSENTED_AT = 1'700'000'000'000;

class ConsentRecordAtStartUp : public integration::LoopbackClient {
protected:
    // A device in the Union whose system lets the player be tracked.
    ConsentRecordAtStartUp() : LoopbackClient(ShippedData()) {
        platform::Device::SetLocale({"de", "AT"});
        platform::AdvertisingId::SetAnswer({"ad-id", true, ""});
    }

    // What an earlier run of the program left in the save store.
    static void StoreEarlierAnswer(bool agreed, int64_t time) {
        TBCore::SaveData::SaveDataManager store;
        store.Initialise(nullptr);
        store.SetBool(BucketGDPR::AGREED, VERSION, agreed);
        store.SetLong(BucketGDPR::TIME_AGREED, VERSION, time);
        store.SaveToDisk();
    }

    // As the back end's staff would write it into the player's record.
    void SetOnPeer(const testsupport::BackendPeer::Player& player, const char* status, int64_t deviceTime) {
        const TBCore::Utils::JsonTable control{
            {"player", player.id}, {"consent_id", VERSION}, {"status", status}, {"device_time", deviceTime}};
        ASSERT_EQ(m_peer.Send("POST", "__control/consent", integration::EncodeJson(control)).status, 200);
    }

    // "true", "false" or "none", then the time stamp, as the running program holds it.
    static std::string StoredAnswer() {
        const auto& core = *TBCore::Brolvane::Core();
        const int answer = core.GetInt(BucketGDPR::AGREED, -1, VERSION);
        const std::string text = answer == -1 ? "none" : (answer != 0 ? "true" : "false");
        return text + " " + std::to_string(core.GetLong(BucketGDPR::TIME_AGREED, 0, VERSION));
    }
};

TEST_F(ConsentRecordAtStartUp, ARevocationInTheFetchedPlayersRecordReplacesTheStoredConsent) {
    const auto player = m_peer.CreatePlayer();
    StoreIdentity(player);
    StoreEarlierAnswer(true, CONSENTED_AT);
    SetOnPeer(player, "admin_revoked", CONSENTED_AT);

    RegisterContent();
    ASSERT_TRUE(platform::SceneManager::LoadScene(Content::BootScene::NAME));
    ASSERT_NE(TBCore::Brolvane::Core(), nullptr);
    EXPECT_EQ(StoredAnswer(), "true " + std::to_string(CONSENTED_AT));

    EXPECT_TRUE(StepUntil([] { return StoredAnswer() == "false 0"; })) << StoredAnswer();
}

}  // namespace
