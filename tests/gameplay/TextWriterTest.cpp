// The typewriter: one character per step, a one-letter rich-text span in
// one step, the callback at the end, and the message finished at once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gameplay/touch/TextWriter.h"
#include "platform/objects/GameObject.h"
#include "platform/ui/Graphics.h"
#include "tests/support/TestEngine.h"

namespace {

using TBGameplay::TextWriter;

// A text and its writer share one object, and the engine advances by the same 0.1 s as the pause
// between letters. A test hands over a message with SetText, and Steps then collects the distinct
// strings shown over a run of frames, so the typing order can be compared as a list. A counter in
// the callback tells whether the message ended by itself.
class TextWriterTest : public ::testing::Test {
protected:
    TextWriterTest() {
        platform::GameObject& object = platform::GameObject::Create("Writer");
        m_text = &object.AddComponent<platform::Text>();
        m_writer = &object.AddComponent<TextWriter>();
        m_writer->m_letterPause = 0.1f;
    }

    // Every text shown, one entry per change, over the given frames.
    std::vector<std::string> Steps(int frames) {
        // The list starts with what is shown before a frame passes, so the expected lists begin
        // with the first character: SetText types it at once.
        std::vector<std::string> shown{m_text->GetText()};
        for (int i = 0; i < frames; ++i) {
            m_engine.Step();
            if (m_text->GetText() != shown.back()) shown.push_back(m_text->GetText());
        }
        return shown;
    }

    testsupport::TestEngine m_engine{0.1f};
    platform::Text* m_text = nullptr;
    TextWriter* m_writer = nullptr;
};

TEST_F(TextWriterTest, ARichTextSpanAppearsInOneStep) {
    int finished = 0;
    m_writer->SetText("a<b>bold</b>c", [&] { ++finished; });
    EXPECT_EQ(Steps(10), (std::vector<std::string>{"a", "a<b>bold</b>", "a<b>bold</b>c"}));
    EXPECT_EQ(finished, 1);
}

TEST_F(TextWriterTest, WithoutRichTextOrAClosingTagTheMarkupIsTypedCharacterByCharacter) {
    m_text->SetSupportRichText(false);
    m_writer->SetText("<b>x</b>", nullptr);
    // The markup has eight characters, so plain typing shows eight different strings.
    EXPECT_EQ(Steps(20).size(), 8u);

    m_text->SetSupportRichText(true);
    m_writer->SetText("<i>x", nullptr);
    EXPECT_EQ(Steps(20), (std::vector<std::string>{"<", "<i", "<i>", "<i>x"}));
}

TEST_F(TextWriterTest, FinishMessageShowsItAllWithoutTheCallback) {
    int finished = 0;
    m_writer->SetText("hello", [&] { ++finished; });
    m_writer->FinishMessage();
    EXPECT_EQ(m_text->GetText(), "hello");
    // Frames run on after the finish would reveal a callback that was merely delayed.
    Steps(10);
    EXPECT_EQ(finished, 0);
    m_writer->ClearMessage();
    EXPECT_EQ(m_text->GetText(), "");
}

}  // namespace
