/*
 * Types a message into a text component bit by bit from a routine. SetText stores the message and
 * starts TypeText, which builds up a growing prefix, shows it and waits m_letterPause between
 * steps. SetText and FinishMessage both stop the running routine before they touch the text, since
 * its next step would otherwise write over theirs.
 */
#include "gameplay/touch/TextWriter.h"

#include "core/facade/AudioAccess.h"
#include "core/facade/Brolvane.h"

namespace TBGameplay {

namespace {

constexpr int SFX_CHANNEL = 2;

}  // namespace

void TextWriter::SetText(const std::string& text, std::function<void()> callback) {
    StopAllRoutines();
    ClearMessage();
    // Must be set before the routine starts, because TypeText reads the message from this member
    // at every step.
    m_message = text;
    m_typing = StartRoutine(TypeText(std::move(callback)));
}

void TextWriter::FinishMessage() {
    StopAllRoutines();
    SetShown(m_message);
}

void TextWriter::ClearMessage() { SetShown(""); }

void TextWriter::Awake() {
    if (!m_textComp) m_textComp = GetGameObject().GetComponent<platform::Text>();
}

platform::Routine TextWriter::TypeText(std::function<void()> callback) {
    std::string shown;
    std::size_t i = 0;
    while (i < m_message.size()) {
        // SpanEnd gives the last index of this step, inclusive. A plain character gives i itself;
        // a bold span around a two-letter word at i = 0 gives 8, so nine characters are added and
        // i becomes 9.
        const std::size_t end = SpanEnd(i);
        shown.append(m_message, i, end - i + 1);
        SetShown(shown);
        i = end + 1;
        if (m_sound) PlayTalkSound();
        // Flipped at each step and not reset by SetText, so the alternation carries over from one
        // message to the next.
        m_sound = !m_sound;
        auto wait = platform::WaitForSeconds{m_letterPause};
        co_await wait;
    }
    // The last step has its pause too, so the callback comes m_letterPause after the full text is
    // shown.
    if (callback) callback();
}

// "<b>word</b>": from the "<" at start, the first "</b" after the opening
// tag, and its closing ">"; all inside the message.
std::size_t TextWriter::SpanEnd(std::size_t start) const {
    const platform::Text* text = m_textComp.Get();
    if (m_message[start] != '<' || text == nullptr || !text->GetSupportRichText()) return start;
    if (start + 2 >= m_message.size() || m_message[start + 2] != '>') return start;
    const char tag = m_message[start + 1];
    // The bound keeps l + 3, the index returned, inside the message. A tag that is never closed
    // falls out of the loop and its "<" is typed as a plain character.
    for (std::size_t l = start + 2; l + 3 < m_message.size(); ++l) {
        if (m_message[l] == '<' && m_message[l + 1] == '/' && m_message[l + 2] == tag) return l + 3;
    }
    return start;
}

void TextWriter::PlayTalkSound() {
    TBCore::Brolvane::AudioAccess* audio = TBCore::Brolvane::Audio();
    const TBAudio::AudioSoundList* sounds = audio == nullptr ? nullptr : audio->GetAudioSoundList();
    if (sounds != nullptr) audio->PlaySFX(sounds->Talk, 0, true, false, nullptr, SFX_CHANNEL, 1.0f);
}

void TextWriter::SetShown(const std::string& text) {
    if (platform::Text* target = m_textComp.Get()) target->SetText(text);
}

}  // namespace TBGameplay
