// The debugging facade: the per-system settings asset, the inert logging
// calls, and the rendering of tables as indented text.
#include <gtest/gtest.h>

#include <string>

#include "core/debug/Debugger.h"
#include "core/debug/DebuggerSettingsScriptable.h"
#include "core/debug/DebugPageCreator.h"
#include "core/debug/TambleDebugButton.h"
#include "core/debug/TambleDebugInputField.h"
#include "core/debug/TambleDebugMenu.h"
#include "core/debug/TambleDebugText.h"
#include "core/debug/TambleDebugToggle.h"
#include "core/utils/json/JsonValue.h"
#include "platform/objects/GameObject.h"
#include "platform/ui/Graphics.h"
#include "platform/objects/Lifetime.h"
#include "platform/ui/RectTransform.h"
#include "platform/objects/Ref.h"
#include "platform/objects/Resources.h"
#include "platform/ui/Selectables.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestEngine.h"

namespace {

using TBCore::Debugging::Debugger;
using TBCore::Debugging::DebuggerSettingsScriptable;
using TBCore::Utils::JsonList;
using TBCore::Utils::JsonTable;
using TBCore::Utils::JsonValue;

// A new asset is filled from the list of all systems. The sizes are compared first, so a system
// left out cannot pass unnoticed.
TEST(Debugger, ANewAssetHoldsEverySystemDisabledAndSortedByName) {
    DebuggerSettingsScriptable asset;
    const auto& settings = asset.GetDebuggerSettings();
    ASSERT_EQ(settings.size(), SharedSystems::ALL_SYSTEMS.size());
    for (size_t i = 0; i < settings.size(); ++i) {
        EXPECT_FALSE(settings[i].GetIsEnabled());
        if (i > 0) {
            // The comparison is strict, so it rules out a system listed twice as well as a wrong
            // order.
            EXPECT_LT(settings[i - 1].GetSystemName(), settings[i].GetSystemName());
        }
    }
    asset.SetAllEnabled(true);
    for (const auto& setting : asset.GetDebuggerSettings()) EXPECT_TRUE(setting.GetIsEnabled());
    EXPECT_EQ(settings.front().Clone().GetSystemName(), settings.front().GetSystemName());
}

// Of the four entries two survive: "Nowhere" is not a known system and 7 is not a table, so both
// are skipped without refusing the rest. "Ads" has no enabled value and counts as disabled. The
// kept entries stay in the order of the text, Server before Ads, unlike the sorted order of a new
// asset.
TEST(Debugger, AnAuthoredAssetKeepsItsKnownEntriesAndRefusesTextThatIsNoList) {
    const auto asset = DebuggerSettingsScriptable::FromText(
        R"([{"system": "Server", "enabled": true}, {"system": "Nowhere"}, 7, {"system": "Ads"}])");
    ASSERT_TRUE(asset);
    ASSERT_EQ(asset->GetDebuggerSettings().size(), 2u);
    EXPECT_EQ(asset->GetDebuggerSettings()[0].GetSystemName(), "Server");
    EXPECT_TRUE(asset->GetDebuggerSettings()[0].GetIsEnabled());
    EXPECT_FALSE(asset->GetDebuggerSettings()[1].GetIsEnabled());

    // An entry outside a list is refused as a whole, just like text that cannot be parsed.
    EXPECT_FALSE(DebuggerSettingsScriptable::FromText(R"({"system": "Server"})"));
    EXPECT_FALSE(DebuggerSettingsScriptable::FromText("not json"));
}

// Init looks the asset up at the time of the call: the first call finds none and leaves the count
// at 0, and the second picks up the text registered in between and counts its two entries.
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

// Even an error and a failed assertion leave nothing in the captured log, so a call to Assert
// cannot be relied on to stop or report anything.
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
    // There is no stored log per system either; the answer is null, which callers have to expect.
    EXPECT_EQ(Debugger::GetSystemLogs(0), nullptr);
    EXPECT_TRUE(log.Lines().empty());
}

// Entries keep the order in which they were added; sorted by key, "inner" would come first. Each
// level adds two spaces, strings are quoted, numbers and booleans are bare, and list items get a
// dash in place of a key.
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
    // An empty table gives no text at all, not even the padding for its starting level of 3.
    EXPECT_EQ(Debugger::ServerObjectAsString(JsonTable{}, 3), "");
}

// The menu destroys its whole object, with the child page, in the first frame after it is added.
TEST(Debugger, TheDebugMenuRemovesItsObjectWhenItStarts) {
    testsupport::TestEngine engine;
    platform::GameObject& menu = platform::GameObject::Create("DebugMenu");
    platform::GameObject::Create("Page", &menu);
    menu.AddComponent<TBDebug::DebugMenu::TambleDebugMenu>();
    // The weak reference is taken while the object is alive. It turns false once the object is
    // destroyed, whereas the plain reference above must not be used after the step.
    platform::Ref<platform::GameObject> watched(&menu);

    engine.Step();
    EXPECT_FALSE(watched);
}

// The menu's widgets do nothing, but a copied page must point at its own
// widgets, not at the page it was copied from.
TEST(Debugger, TheDebugMenuWidgetsAreCopiedWithTheirReferencesIntoTheCopy) {
    using namespace TBDebug::DebugMenu;
    // Builds one page with one widget of each kind. Some references point to a component on the
    // widget's own object and others to a component on a child, so the copy has to redirect both
    // sorts.
    testsupport::TestEngine engine;
    platform::GameObject& page = platform::GameObject::Create("Page");
    auto& content = platform::GameObject::Create("Content", &page).AddComponent<platform::RectTransform>();
    auto& creator = page.AddComponent<DebugPageCreator>();
    creator.m_content = &content;
    // Templates are held as paths in text, so they are copied by value and need no redirecting.
    // The text template is left unset on purpose, to show that a missing path stays missing in the
    // copy.
    creator.m_templateButton = "Prefabs/Debug/Button";
    creator.m_templateToggle = "Prefabs/Debug/Toggle";

    // Every label object made here has the same name, so a name alone does not tell whose label it
    // is.
    auto label = [](platform::GameObject& parent) -> platform::Text& {
        return platform::GameObject::Create("Label", &parent).AddComponent<platform::Text>();
    };
    platform::GameObject& buttonObject = platform::GameObject::Create("Button", &content.GetGameObject());
    auto& button = buttonObject.AddComponent<TambleDebugButton>();
    button.m_button = &buttonObject.AddComponent<platform::Button>();
    button.m_label = &label(buttonObject);
    platform::GameObject& toggleObject = platform::GameObject::Create("Toggle", &content.GetGameObject());
    auto& toggle = toggleObject.AddComponent<TambleDebugToggle>();
    toggle.m_toggle = &toggleObject.AddComponent<platform::Toggle>();
    toggle.m_label = &label(toggleObject);
    platform::GameObject& textObject = platform::GameObject::Create("Text", &content.GetGameObject());
    auto& text = textObject.AddComponent<TambleDebugText>();
    text.m_text = &textObject.AddComponent<platform::Text>();
    platform::GameObject& inputObject = platform::GameObject::Create("Input", &content.GetGameObject());
    auto& input = inputObject.AddComponent<TambleDebugInputField>();
    input.m_label = &label(inputObject);
    input.m_inputText = &platform::GameObject::Create("Typed", &inputObject).AddComponent<platform::Text>();

    // Capturing begins just before the copy is made, so a warning found afterwards arose while
    // copying.
    testsupport::LogCapture log;
    platform::GameObject& copy = platform::Instantiate(page);
    EXPECT_FALSE(log.Any(platform::LogLevel::Warning));

    // Each reference of the copy sits in the copy, on the object that matches the original's.
    auto inCopy = [&copy](const platform::Component* reference, const platform::Component* original) {
        // A null pointer means that the reference was lost, and the original pointer means that
        // the copy still shares it with the page it came from.
        if (reference == nullptr || reference == original) return false;
        // Catches a reference that was redirected into the copy but onto an object of another
        // name.
        if (reference->GetName() != original->GetName()) return false;
        // Climbs from the component's own object through its parents until it meets the copy, for
        // example Label, Button, Content, then the copied page. A component of the original climbs
        // to the original page and ends at null, giving false.
        for (const platform::GameObject* o = &reference->GetGameObject(); o != nullptr; o = o->GetParent()) {
            if (o == &copy) return true;
        }
        return false;
    };
    const auto* copiedCreator = copy.GetComponent<DebugPageCreator>();
    ASSERT_NE(copiedCreator, nullptr);
    EXPECT_TRUE(inCopy(copiedCreator->m_content.Get(), &content));
    EXPECT_EQ(copiedCreator->m_templateButton, "Prefabs/Debug/Button");
    EXPECT_EQ(copiedCreator->m_templateToggle, "Prefabs/Debug/Toggle");
    EXPECT_EQ(copiedCreator->m_templateText, std::nullopt);

    // The page holds one widget of each type, so a search by type finds exactly the counterpart of
    // the original.
    const auto* copiedButton = copy.GetComponentInChildren<TambleDebugButton>();
    const auto* copiedToggle = copy.GetComponentInChildren<TambleDebugToggle>();
    const auto* copiedText = copy.GetComponentInChildren<TambleDebugText>();
    const auto* copiedInput = copy.GetComponentInChildren<TambleDebugInputField>();
    // All four are checked before use, since the lines below read through these pointers.
    ASSERT_TRUE(copiedButton && copiedToggle && copiedText && copiedInput);
    EXPECT_TRUE(inCopy(copiedButton->m_button.Get(), button.m_button.Get()));
    EXPECT_TRUE(inCopy(copiedButton->m_label.Get(), button.m_label.Get()));
    EXPECT_TRUE(inCopy(copiedToggle->m_toggle.Get(), toggle.m_toggle.Get()));
    EXPECT_TRUE(inCopy(copiedToggle->m_label.Get(), toggle.m_label.Get()));
    EXPECT_TRUE(inCopy(copiedText->m_text.Get(), text.m_text.Get()));
    EXPECT_TRUE(inCopy(copiedInput->m_label.Get(), input.m_label.Get()));
    EXPECT_TRUE(inCopy(copiedInput->m_inputText.Get(), input.m_inputText.Get()));
}

}  // namespace
