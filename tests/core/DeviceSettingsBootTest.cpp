// What start-up does with the device settings: their object, the core
// access's device queries and the one-time storage permission request.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/facade/CoreAccess.h"
#include "core/utils/device/DeviceSettingsManager.h"
#include "platform/device/Device.h"
#include "platform/objects/Lifetime.h"
#include "platform/device/Permissions.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/objects/SceneManager.h"
#include "tests/core/BootstrapFixture.h"
#include "tests/support/TestEngine.h"
#include "tests/support/TestStorage.h"

namespace {

using bootstraptest::Bootstrap;
using platform::Permissions;
using TBCore::Utils::DeviceSettingsManager;

// Comparing the whole request list with this one shows both which permission was asked for and
// that it was asked for once.
const std::vector<std::string> kOneStorageRequest = {Permissions::WRITE_EXTERNAL_STORAGE};

class DeviceSettingsBoot : public ::testing::Test {
protected:
    // The engine member is built before this body runs, so storage is switched to memory after the
    // engine starts but before Boot loads a scene that reads preferences.
    DeviceSettingsBoot() { testsupport::UseMemoryStorage(); }

    // Loads the scene without running a frame; tests that need frames step the engine themselves.
    // Locale, preferences and permissions have to be set before this call to affect start-up.
    void Boot() {
        bootstraptest::RegisterBootScene("BootTest", {}, {});
        ASSERT_TRUE(platform::SceneManager::LoadScene("BootTest"));
    }

    static DeviceSettingsManager* FindManager() { return platform::FindObjectOfType<DeviceSettingsManager>(); }

    testsupport::TestEngine m_engine;
};

// The locale's two parts are joined with an underscore for the language code, "pt" and "BR" giving
// "pt_BR", while the region is given alone.
TEST_F(DeviceSettingsBoot, TheCoreAccessAsksTheDevicesLanguageAndRegion) {
    platform::Device::SetLocale({"pt", "BR"});
    Boot();

    DeviceSettingsManager* manager = FindManager();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->GetGameObject().GetName(), "DeviceSettingsManager");
    EXPECT_EQ(manager->GetGameObject().GetParent(), nullptr) << "the start-up object has no parent";
    // Belonging to this scene keeps the manager alive when another scene is loaded.
    EXPECT_EQ(&manager->GetGameObject().GetScene(), &platform::SceneManager::GetDontDestroyOnLoadScene());
    EXPECT_EQ(TBCore::Brolvane::Core()->DeviceGetLanguageCode(), "pt_BR");
    EXPECT_EQ(TBCore::Brolvane::Core()->DeviceGetRegion(), "BR");

    platform::Destroy(manager->GetGameObject());
    m_engine.Step();
    // With the manager destroyed, the core access answers with no value instead of repeating the
    // last known one.
    EXPECT_EQ(TBCore::Brolvane::Core()->DeviceGetLanguageCode(), std::nullopt);
    EXPECT_EQ(TBCore::Brolvane::Core()->DeviceGetRegion(), std::nullopt);
}

TEST_F(DeviceSettingsBoot, AFirstLaunchWithoutThePermissionAsksOnce) {
    Boot();
    // Several frames run so that a request repeated from frame to frame would show up as a longer
    // list.
    m_engine.Step(5);

    EXPECT_EQ(platform::PlayerPrefs::GetInt(Bootstrap::PERMISSIONS_ASKED_KEY), 1);
    EXPECT_EQ(Permissions::GetRequests(), kOneStorageRequest);
}

// The user's answer at the earlier launch does not matter: the preference
// alone keeps the request from being made again.
TEST_F(DeviceSettingsBoot, ALaterLaunchNeverAsks) {
    platform::PlayerPrefs::SetInt(Bootstrap::PERMISSIONS_ASKED_KEY, 1);
    Boot();
    m_engine.Step(5);

    EXPECT_TRUE(Permissions::GetRequests().empty());
}

// The preference records that the question was asked, not that the permission is held. As it stays
// unset here, a later launch without the permission could still ask.
TEST_F(DeviceSettingsBoot, APermissionAlreadyHeldIsNotAskedAndLeavesThePreferenceUnset) {
    Permissions::SetGranted(Permissions::WRITE_EXTERNAL_STORAGE, true);
    Boot();
    m_engine.Step(5);

    EXPECT_TRUE(Permissions::GetRequests().empty());
    EXPECT_FALSE(platform::PlayerPrefs::HasKey(Bootstrap::PERMISSIONS_ASKED_KEY));
}

}  // namespace
