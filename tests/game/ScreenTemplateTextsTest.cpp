// The fixed texts of the game and results screens come from the language
// file, through the localised-text component their templates carry.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "content/localisation/LocalisationFiles.h"
#include "core/facade/Brolvane.h"
#include "core/localisation/TextManager.h"
#include "game/ui/GameScreenManager.h"
#include "game/ui/UITextLookup.h"
#include "platform/objects/GameObject.h"
#include "platform/ui/Graphics.h"
#include "platform/objects/Lifetime.h"
#include "tests/game/ScreensWorld.h"

namespace {

using ID = GameScreenManager::ScreenID;

// Goes by the name of the object that carries the text, not by what the text says. The first match
// wins, and a name that is not found gives null, which the test asserts on before it goes further.
// The search covers only what lies under the given root, so the same object name on another screen
// cannot be picked up.
const platform::Text* FindText(const platform::GameObject& root, const std::string& name) {
    for (const auto* text : root.GetComponentsInChildren<platform::Text>(true)) {
        if (text->GetGameObject().GetName() == name) return text;
    }
    return nullptr;
}

TEST(ScreenTemplateTexts, FixedTextsShowTheirLocalisedKeys) {
    struct Case {
        ID screen;
        const char* object;
        const char* key;
        const char* english;
    };
    // OutOfFuelText exists on both screens with the same English words, so only the key tells
    // GameScreen.OutOfFuel from Results.OutOfFuel.
    const Case cases[] = {
        {ID::GAMEPLAY_SCREEN, "DangerIndicator", "GameScreen.Danger", "DANGER!"},
        {ID::GAMEPLAY_SCREEN, "FallenOffText", "GameScreen.FallenOff", "Derailed!"},
        {ID::GAMEPLAY_SCREEN, "OutOfFuelText", "GameScreen.OutOfFuel", "Out of fuel!"},
        {ID::LEVEL_COMPLETE, "LevelCompleteText", "Results.LevelComplete", "Level complete!"},
        {ID::LEVEL_COMPLETE, "LevelFailedText", "Results.LevelFailed", "Level failed"},
        {ID::LEVEL_COMPLETE, "OutOfFuelText", "Results.OutOfFuel", "Out of fuel!"},
    };
    screenstest::ScreensWorld world;
    Content::LocalisationFiles::Register();
    auto texts = std::make_shared<TBLocalisation::Localisation::TextManager>();
    texts->Initialise();
    // The manager has to be on the facade before the first screen is built, because the lookups
    // set their texts while the template wakes.
    TBCore::Brolvane::InitialiseLocalisationBrolvane(texts);

    for (const Case& test : cases) {
        SCOPED_TRACE(test.object);
        // Built, not started: the texts are set as the template wakes.
        platform::GameObject* screen =
            platform::Instantiate(GameScreenManager::GetScreenName(test.screen), &world.Canvas().GetGameObject());
        ASSERT_NE(screen, nullptr);
        const platform::Text* text = FindText(*screen, test.object);
        ASSERT_NE(text, nullptr);
        const auto* lookup = text->GetGameObject().GetComponent<UITextLookup>();
        ASSERT_NE(lookup, nullptr);
        // The key shows what the template carries, the text shows that the language file answered
        // for it.
        EXPECT_EQ(lookup->m_stringKey, test.key);
        EXPECT_EQ(text->GetText(), test.english);
        // Each case removes its screen and runs a frame, so the next one is built on a canvas
        // without it.
        platform::Destroy(*screen);
        world.Engine().Step();
    }
}

}  // namespace
