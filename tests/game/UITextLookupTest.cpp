// The localised-text component: the text of its key when created and on a
// new key, the not-found text for a missing key, and its delegate told once
// per text it sets.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "content/localisation/LocalisationFiles.h"
#include "core/facade/Brolvane.h"
#include "core/localisation/LocalisationManager.h"
#include "core/localisation/TextManager.h"
#include "game/ui/UITextLookup.h"
#include "platform/objects/GameObject.h"
#include "platform/ui/Graphics.h"
#include "tests/support/TestEngine.h"
#include "tests/support/TestStorage.h"

namespace {

constexpr const char* NOT_FOUND = TBLocalisation::Localisation::LocalisationManager::FALLBACK_TEXT;

class CountingDelegate final : public UITextLookup::IDelegate {
public:
    void OnTextLocalised() override { ++told; }
    int told = 0;
};

class UITextLookupTest : public ::testing::Test {
protected:
    UITextLookupTest() {
        testsupport::UseMemoryStorage();
        Content::LocalisationFiles::Register();
        auto texts = std::make_shared<TBLocalisation::Localisation::TextManager>();
        texts->Initialise();
        TBCore::Brolvane::InitialiseLocalisationBrolvane(texts);
    }

    // A text with the component, its key and delegate set before it wakes,
    // as a template sets them.
    UITextLookup& Make(const std::string& key) {
        platform::GameObject& object = platform::GameObject::Create("Label");
        object.SetActive(false);
        m_text = &object.AddComponent<platform::Text>();
        m_text->SetText("placeholder");
        auto& lookup = object.AddComponent<UITextLookup>();
        lookup.m_stringKey = key;
        lookup.SetDelegate(&m_delegate);
        object.SetActive(true);
        return lookup;
    }

    testsupport::TestEngine m_engine;
    platform::Text* m_text = nullptr;
    CountingDelegate m_delegate;
};

TEST_F(UITextLookupTest, ShowsTheTextOfItsKeyWhenCreated) {
    Make("Generic.Close");
    EXPECT_EQ(m_text->GetText(), "Close");
    EXPECT_EQ(m_delegate.told, 1);
}

// Each step sets a key and expects the text after it and the delegate's
// count so far.
TEST_F(UITextLookupTest, ChangesTheTextOnlyForANewKey) {
    struct Step {
        const char* name;
        const char* key;
        const char* expectText;
        int expectTold;
    };
    const Step steps[] = {
        {"missing key shows the not-found text", "Generic.NoSuchKey", NOT_FOUND, 2},
        {"the same missing key again changes nothing", "Generic.NoSuchKey", "edited", 2},
        {"a known key", "Generic.Continue", "Continue", 3},
        {"the same known key again changes nothing", "Generic.Continue", "edited", 3},
        {"back to the first key", "Generic.Close", "Close", 4},
    };
    UITextLookup& lookup = Make("Generic.Close");
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        // A text edited by someone else shows whether the key was looked up again.
        m_text->SetText("edited");
        lookup.SetText(step.key);
        EXPECT_EQ(m_text->GetText(), step.expectText);
        EXPECT_EQ(m_delegate.told, step.expectTold);
    }
}

TEST_F(UITextLookupTest, FramesDoNotLookTheKeyUpAgain) {
    Make("Generic.Close");
    m_text->SetText("edited");
    m_engine.Step(3);
    EXPECT_EQ(m_text->GetText(), "edited");
    EXPECT_EQ(m_delegate.told, 1);
}

}  // namespace
