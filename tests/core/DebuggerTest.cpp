// The debugging facade: the per-system settings asset, the inert logging
// calls, and the rendering of tables as indented text.
#include <gtest/gtest.h>

#include <string>

#include "core/debug/Debugger.h"
#include "core/debug/DebuggerSettingsScriptable.h"
#include "core/debug/TambleDebugMenu.h"
#include "core/utils/JsonValue.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "platform/Resources.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestEngine.h"

namespace {

using TBCore::Debugging::Debugger;
using TBCore::Debugging::DebuggerSettingsScriptable;
using TBCore::Utils::JsonList;
using TBCore::Utils::JsonTable;
using TBCore::Utils::JsonValue;

TEST(Debugger, ANewAssetHoldsEverySystemDisabledAndSortedByName) {
    DebuggerSettingsScriptable asset;
    const auto& settings = asset.GetDebuggerSettings();
    ASSERT_EQ(settings.size(), SharedSystems::ALL_SYSTEMS.size());
    for (size_t i = 0; i < settings.size(); ++i) {
        EXPECT_FALSE(settings[i].GetIsEnabled());
        if (i > 0) {
            EXPECT_LT(settings[i - 1].GetSystemName(), settings[i].GetSystemName());
        }
    }
    asset.SetAllEnabled(true);
    for (const auto& setting : asset.GetDebuggerSettings()) EXPECT_TRUE(setting.GetIsEnabled());
    EXPECT_EQ(settings.front().Clone().GetSystemName(), settings.front().GetSystemName());
}

TEST(Debugger, AnAuthoredAssetKeepsItsKnownEntriesAndRefusesTextThatIsNoList) {
    const auto asset = DebuggerSettingsScriptable::FromText(
        R"([{"system": "Server", "enabled": true}, {"system": "Nowhere"}, 7, {"system": "Ads"}])");
    ASSERT_TRUE(asset);
    ASSERT_EQ(asset->GetDebuggerSettings().size(), 2u);
    EXPECT_EQ(asset->GetDebuggerSettings()[0].GetSystemName(), "Server");
    EXPECT_TRUE(asset->GetDebuggerSettings()[0].GetIsEnabled());
    EXPECT_FALSE(asset->GetDebuggerSettings()[1].GetIsEnabled());

    EXPECT_FALSE(DebuggerSettingsScriptable::FromText(R"({"system": "Server"})"));
    EXPECT_FALSE(DebuggerSettingsScriptable::FromText("not json"));
}

TEST(Debugger, InitWalksTheAssetWhenThereIsOneAndGoesOnWithoutIt) {
    testsupport::TestEngine engine;
    testsupport::LogCapture log;
    Debugger::Init();
    EXPECT_EQ(Debugger::GetLoadedSettingsCount(), 0);

    platform::Resources::RegisterText(DebuggerSettingsScriptable::RESOURCE_PATH,
                                      R"([{"system": "Core", "enabled": true}, {"system": "UI"}])");
    Debugger::Init();
    EXPECT_EQ(Debugger::GetLoadedSettingsCount(), 2);
}

TEST(Debugger, LoggingAndAssertionsHaveNoEffect) {
    testsupport::TestEngine engine;
    testsupport::LogCapture log;
    Debugger::Log("message", 0);
    Debugger::Log("warning", Debugger::Severity::WARNING, 3, Debugger::Colour::RED);
    Debugger::Warning("warning", 1);
    Debugger::Error("error");
    Debugger::Assert(false, "never shown");
    Debugger::EnableAllSystems(true);
    Debugger::IgnoreStackTrace("trace");
    EXPECT_EQ(Debugger::GetSystemLogs(0), nullptr);
    EXPECT_TRUE(log.Lines().empty());
}

TEST(Debugger, TablesRenderAsIndentedLines) {
    JsonTable inner{{"id", JsonValue(7)}};
    JsonList list{JsonValue("a"), JsonValue(true)};
    const JsonTable table{{"name", JsonValue("x")}, {"inner", JsonValue(inner)}, {"list", JsonValue(list)}};

    EXPECT_EQ(Debugger::ServerObjectAsString(table, 0),
              "name: \"x\"\n"
              "inner:\n"
              "  id: 7\n"
              "list:\n"
              "  - \"a\"\n"
              "  - true\n");
    EXPECT_EQ(Debugger::ServerObjectAsString(JsonTable{}, 3), "");
}

TEST(Debugger, TheDebugMenuRemovesItsObjectWhenItStarts) {
    testsupport::TestEngine engine;
    platform::GameObject& menu = platform::GameObject::Create("DebugMenu");
    platform::GameObject::Create("Page", &menu);
    menu.AddComponent<TBDebug::DebugMenu::TambleDebugMenu>();
    platform::Ref<platform::GameObject> watched(&menu);

    engine.Step();
    EXPECT_FALSE(watched);
}

}  // namespace
