/*
 * Fills score texts from ScoreManager, in one of two ways depending on the screen type. Start
 * subscribes to the manager's events and does the first fill; later enables and placement changes
 * fill again. On the game-over screen a fill also ends the play through UpdateScores, so
 * everything shown there is read beforehand.
 */
#include "gameplay/score/ScoreWidget.h"

#include <algorithm>

#include "core/audio/AudioManager.h"
#include "core/audio/AudioSoundList.h"
#include "core/facade/AudioAccess.h"
#include "core/facade/Brolvane.h"
#include "gameplay/score/ScoreManager.h"

namespace TBGameplay {

namespace {

void ShowIf(const platform::Ref<platform::GameObject>& object, bool shown) {
    if (platform::GameObject* target = object.Get()) target->SetActive(shown);
}

}  // namespace

// Copies only what the template sets. The started flag and the subscriptions stay at their
// defaults, since the handlers capture the original's this.
ScoreWidget::ScoreWidget(const ScoreWidget& other)
    : Cloneable(other),
      m_where(other.m_where),
      m_score(other.m_score),
      m_bestScore(other.m_bestScore),
      m_sessionBestScore(other.m_sessionBestScore),
      m_suffix(other.m_suffix),
      m_useUpdatedRecords(other.m_useUpdatedRecords),
      m_bestTag(other.m_bestTag),
      m_dailyBestTag(other.m_dailyBestTag),
      m_toDisableOnBest(other.m_toDisableOnBest),
      m_toDisableOnSessionBest(other.m_toDisableOnSessionBest) {}

void ScoreWidget::SetScore(int value) { Write(m_score, value); }
void ScoreWidget::SetBestScore(int value) { Write(m_bestScore, value); }
void ScoreWidget::SetSessionScore(int value) { Write(m_sessionBestScore, value); }

void ScoreWidget::Start() {
    if (m_where == TYPE::GAME) {
        // Only the game screen follows the live score; the others change their texts when filled.
        m_onScoreChanged = ScoreManager::ScoreChanged.Subscribe([this](int score) { SetScore(score); });
    }
    m_onPlacementChanged = ScoreManager::PlacementChanged.Subscribe([this] { Fill(); });
    Fill();
    m_started = true;
}

void ScoreWidget::OnEnable() {
    // An enable before Start does nothing, which leaves the first fill to Start and keeps a
    // game-over screen from counting the play twice.
    if (m_started) Fill();
}

void ScoreWidget::Fill() {
    if (m_where == TYPE::GAMEOVER) {
        FillGameOver();
        return;
    }
    const ScoreManager* scores = ScoreManager::Instance();
    if (scores == nullptr) return;
    SetScore(0);
    SetBestScore(scores->BestScore());
    SetSessionScore(scores->BestSessionScore());
}

void ScoreWidget::FillGameOver() {
    ScoreManager* scores = ScoreManager::Instance();
    if (scores == nullptr) return;
    // All three values are copied first, because UpdateScores raises the records and sets the
    // score to 0.
    const int score = scores->Score();
    const int best = scores->BestScore();
    const int sessionBest = scores->BestSessionScore();

    const bool newBest = score > best;
    // The record sound depends on the tag: without a best tag in the template, a new best stays
    // silent.
    if (m_bestTag) {
        ShowIf(m_bestTag, newBest);
        if (newBest) PlayRecordSound();
    }
    ShowIf(m_dailyBestTag, score > sessionBest && !newBest);
    for (const auto& object : m_toDisableOnBest) ShowIf(object, !newBest);
    for (const auto& object : m_toDisableOnSessionBest) ShowIf(object, score <= sessionBest);

    // Both branches count the play; they differ in what is shown. With a score of 50, a best of 40
    // and a session best of 30, updated records show 50, 50, 50 and the others 50, 40, 30.
    if (m_useUpdatedRecords) {
        scores->UpdateScores();
        SetScore(score);
        SetBestScore(std::max(best, score));
        SetSessionScore(std::max(sessionBest, score));
    } else {
        SetScore(score);
        SetBestScore(best);
        SetSessionScore(sessionBest);
        scores->UpdateScores();
    }
}

void ScoreWidget::PlayRecordSound() {
    TBCore::Brolvane::AudioAccess* audio = TBCore::Brolvane::Audio();
    // A missing audio access also yields a null list, so the one check below covers both pointers.
    const TBAudio::AudioSoundList* sounds = audio == nullptr ? nullptr : audio->GetAudioSoundList();
    if (sounds == nullptr) return;
    audio->PlaySFX(sounds->NewRecord, 0, true, false, nullptr, TBAudio::AudioManager::CHANNEL_SFX, 1.0f);
}

void ScoreWidget::Write(const platform::Ref<platform::Text>& text, int value) const {
    if (platform::Text* target = text.Get()) target->SetText(std::to_string(value) + m_suffix);
}

}  // namespace TBGameplay
