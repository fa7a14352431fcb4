// Device settings: the base defaults, the Android settings through the
// device-location plugin, and the manager's native country message.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/utils/device/AndroidDeviceSettings.h"
#include "core/utils/device/DeviceSettings.h"
#include "core/utils/device/DeviceSettingsManager.h"
#include "platform/device/Device.h"
#include "platform/objects/GameObject.h"
#include "platform/device/Native.h"
#include "platform/device/Permissions.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestEngine.h"

namespace {

using TBCore::Utils::AndroidDeviceSettings;
using TBCore::Utils::DeviceSettings;
using Keyboard = DeviceSettings::InstalledKeyboard;
using platform::Native;

// Counts the recorded plugin calls by method name alone, whatever their class or arguments.
int CountCalls(const std::string& method) {
    const std::vector<Native::Call> calls = Native::GetCalls();
    return static_cast<int>(std::count_if(calls.begin(), calls.end(),
                                          [&method](const Native::Call& call) { return call.method == method; }));
}

// Collects the country codes raised while it lives.
class CountryCodes {
public:
    // The handler keeps a pointer to this object, so the object has to stay where it was built for
    // as long as it is subscribed.
    CountryCodes() : m_subscription(DeviceSettings::RecievedCountryCode.Subscribe([this](std::string code) {
        m_codes.push_back(std::move(code));
    })) {}
    const std::vector<std::string>& Codes() const { return m_codes; }

private:
    std::vector<std::string> m_codes;
    // Declared after the list on purpose: members are built in this order and destroyed in
    // reverse, so the list exists before a code can arrive and outlives the subscription.
    TBCore::Events::Subscription m_subscription;
};

TEST(DeviceSettings, TheBaseAnswersFixedDefaults) {
    DeviceSettings settings;
    const std::vector<Keyboard>& keyboards = settings.GetKeyboards();
    EXPECT_EQ(keyboards, (std::vector<Keyboard>{{"en_GB", "English"}}));
    // The addresses are compared, not the contents, so a list rebuilt with equal entries would not
    // pass.
    EXPECT_EQ(&settings.GetKeyboards(), &keyboards) << "made once, then kept";
    EXPECT_EQ(settings.GetLanguageCode(), "en_GB");
    EXPECT_EQ(settings.GetRegion(), "");
    EXPECT_FALSE(settings.HasStoragePermission());
    EXPECT_EQ(settings.OSVersionNumberAsFloat(), 0.0f);
    EXPECT_EQ(settings.ShortOSVersionNumber(), "");

    CountryCodes codes;
    settings.RequestProductLocale("no_ads");
    settings.RequestCountryCodeFromNetwork();
    settings.RequestStoragePermision("Title", "Body", "OK");
    // The three requests together raise a single code, and it is there without running a frame.
    EXPECT_EQ(codes.Codes(), std::vector<std::string>{"GB"});
    EXPECT_TRUE(Native::GetCalls().empty()) << "the base asks no plugin";
}

// A script is kept and the region after it dropped, so "zh-Hant-TW" becomes "zh_Hant". Chinese
// without a script is taken as simplified, with or without a region. Otherwise the region stays,
// as in "pt_BR", and an empty tag gives an empty code.
TEST(AndroidDeviceSettings, LanguageTagsBecomeLanguageCodes) {
    struct Case {
        const char* tag;
        const char* code;
    };
    const Case cases[] = {
        {"en-GB", "en_GB"}, {"fr", "fr"},          {"zh-Hant-TW", "zh_Hant"}, {"zh-CN", "zh_Hans"},
        {"zh", "zh_Hans"},  {"sr-Latn-RS", "sr_Latn"}, {"pt-BR", "pt_BR"},     {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(AndroidDeviceSettings::LanguageCodeFromTag(c.tag), c.code) << c.tag;
}

TEST(AndroidDeviceSettings, AnswersFromTheDeviceLocationPlugin) {
    platform::Device::SetLocale({"de", "AT"});
    AndroidDeviceSettings settings;
    EXPECT_EQ(settings.GetLanguageCode(), "de_AT");
    EXPECT_EQ(settings.GetRegion(), "AT");
    EXPECT_EQ(settings.OSVersionNumberAsFloat(), 0.0f);
    EXPECT_EQ(settings.ShortOSVersionNumber(), "");

    CountryCodes codes;
    settings.RequestProductLocale("no_ads");
    // No engine exists in this test, so the answer cannot be waiting for a later frame.
    EXPECT_EQ(codes.Codes(), std::vector<std::string>{"AT"}) << "raised before the request returns";
}

// The plugin method is replaced by one that returns an empty value, which must lead to the base
// class's default and not to an empty code.
TEST(AndroidDeviceSettings, APluginWithoutALanguageGivesTheDefaultCode) {
    Native::SetStaticMethod(AndroidDeviceSettings::DEVICE_LOCATION_CLASS, "GetLanguageCode",
                            [](const Native::Arguments&) { return platform::NativeValue(); });
    EXPECT_EQ(AndroidDeviceSettings().GetLanguageCode(), "en_GB");
}

// Tags are written with a hyphen here, unlike the underscore of language codes. The empty entry is
// dropped, and "xx_YY", which has no known name, is shown by its own tag, so four device entries
// give three keyboards.
TEST(AndroidDeviceSettings, KeyboardsAreNamedInTheirLanguageAndAskedForOnce) {
    platform::Device::SetKeyboardLanguages({"pt_BR", "", "xx_YY", "de"});
    AndroidDeviceSettings settings;

    EXPECT_EQ(settings.GetKeyboards(),
              (std::vector<Keyboard>{{"pt-BR", "português"}, {"xx-YY", "xx-YY"}, {"de", "Deutsch"}}));

    // The device now reports one keyboard, but the list stays at the three entries from the first
    // call.
    platform::Device::SetKeyboardLanguages({"fr_FR"});
    EXPECT_EQ(settings.GetKeyboards().size(), 3u) << "not refreshed while the app runs";
    EXPECT_EQ(CountCalls("GetNumKeyboards"), 1);
    // One call for each of the four device entries, including the empty one that was dropped. The
    // total also shows that the second GetKeyboards asked nothing.
    EXPECT_EQ(CountCalls("GetKeyboardLanguage"), 4);
}

TEST(AndroidDeviceSettings, StoragePermissionGoesThroughThePlugin) {
    const char* storage = platform::Permissions::WRITE_EXTERNAL_STORAGE;
    AndroidDeviceSettings settings;
    // Asked before and after the grant on the same object, so the answer is read afresh and not
    // remembered like the keyboard list.
    EXPECT_FALSE(settings.HasStoragePermission());
    platform::Permissions::SetGranted(storage, true);
    EXPECT_TRUE(settings.HasStoragePermission());

    // The permission is already held at this point, and the request still goes to the plugin:
    // checking first is left to the caller.
    settings.RequestStoragePermision("Storage", "We keep your replays", "OK");

    // The latest recorded call is the one to look at, since the permission checks above may have
    // been recorded too.
    const Native::Call last = Native::GetCalls().back();
    EXPECT_EQ(last.method, "RequestWriteExternalStoragePermission");
    EXPECT_EQ(last.arguments, (Native::Arguments{std::string("Storage"), std::string("We keep your replays"),
                                                 std::string("OK")}));
    EXPECT_EQ(platform::Permissions::GetRequests(), std::vector<std::string>{storage});
}

// Native messages find their target by object name, so the object has to be created under
// OBJECT_NAME for the manager to receive them.
TEST(DeviceSettingsManager, HoldsAndroidSettingsAndRelaysTheNativeCountryAnswer) {
    testsupport::TestEngine engine;
    auto& manager = platform::GameObject::Create(TBCore::Utils::DeviceSettingsManager::OBJECT_NAME)
                        .AddComponent<TBCore::Utils::DeviceSettingsManager>();
    EXPECT_NE(dynamic_cast<AndroidDeviceSettings*>(&manager.GetSettings()), nullptr);

    CountryCodes codes;
    testsupport::LogCapture log;
    Native::SendMessage(TBCore::Utils::DeviceSettingsManager::OBJECT_NAME, "_OnProductLocaleFetched", "FR");
    Native::SendMessage(TBCore::Utils::DeviceSettingsManager::OBJECT_NAME, "_OnSomethingElse", "DE");
    // A message sent from the native side waits for the next frame, so nothing has been raised
    // yet.
    EXPECT_TRUE(codes.Codes().empty());
    engine.Step();

    // Only the known message raises its code. The unknown one is reported in the log by name, and
    // its "DE" goes nowhere.
    EXPECT_EQ(codes.Codes(), std::vector<std::string>{"FR"});
    EXPECT_TRUE(log.Contains("_OnSomethingElse"));
}

}  // namespace
