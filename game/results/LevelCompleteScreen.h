// The screen that closes every level, won or lost: works out the level's
// coins, reports the end to analytics and hands the coins to the reward
// buttons. When the player has chosen it saves, leaves (through the
// interstitial after a plain collect) and returns to the start screen. It
// pays and leaves once, whatever is pressed afterwards.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/ui/Screen.h"
#include "gameplay/events/LevelCompleteStatus.h"
#include "gameplay/prizes/PrizeBoxKeyCell.h"
#include "gameplay/rewards/VideoEarningsButtons.h"
#include "platform/objects/Cloneable.h"
#include "platform/ui/Graphics.h"
#include "platform/objects/Ref.h"

class LevelCompleteScreen : public platform::Cloneable<LevelCompleteScreen, UI::Screen> {
public:
    using LevelCompleteStatus = ::LevelCompleteStatus;
    using ButtonTypePressed = VideoEarningsButtons::ButtonTypePressed;

    static constexpr const char* kTypeName = "LevelCompleteScreen";
    static constexpr const char* ANIM_KEYREWARD_AWARDKEY = "KeyReward-AwardKey";
    static constexpr int STAGE = 0;
    static constexpr const char* AFTER_RESULTS = "after_results";

    platform::Ref<platform::GameObject> m_levelCompleteText;
    platform::Ref<platform::GameObject> m_levelFailedText;
    platform::Ref<platform::GameObject> m_outOfFuelText;
    platform::Ref<VideoEarningsButtons> m_earningsButtons;
    platform::Ref<platform::Text> m_earningsText;
    std::vector<platform::Ref<TBGameplay::PrizeBoxKeyCell>> m_keyCells;
    platform::Ref<TBCore::UI::UIAnimator> m_keyRewardAnim;
    platform::Ref<platform::GameObject> m_keyRewardHolder;

    // Measures the share of the track the train travelled, then configures.
    void Config(LevelCompleteStatus status);
    void Config(LevelCompleteStatus status, float travelledShare);
    void OnCollectPressed();
    void OnDoublePressed();
    void OnTriplePressed();
    void OnContinuePressed(ButtonTypePressed type);
    void ResetGame();
    void TryShowKeyReward();
    static bool CanShowReardAd(const std::string& location);
    static bool HasInternetConnection();

    int64_t GetMoneyEarnt() const { return m_moneyEarnt; }
    LevelCompleteStatus GetLevelCompleteStatus() const { return m_levelCompleteStatus; }
    // The level's coins for a share of the track travelled, as the results
    // pay them: single precision, truncated, reduced on a loss.
    static int64_t CoinsFor(float travelledShare, float levelCoinValue, LevelCompleteStatus status,
                            float percentageForLoss);

    void Start() override;

    LevelCompleteScreen() = default;
    LevelCompleteScreen(const LevelCompleteScreen& other);
    static constexpr auto References() {
        return platform::ReferenceList(&LevelCompleteScreen::m_levelCompleteText,
                                       &LevelCompleteScreen::m_levelFailedText, &LevelCompleteScreen::m_outOfFuelText,
                                       &LevelCompleteScreen::m_earningsButtons, &LevelCompleteScreen::m_earningsText,
                                       &LevelCompleteScreen::m_keyCells,
                                       &LevelCompleteScreen::m_keyRewardAnim, &LevelCompleteScreen::m_keyRewardHolder);
    }

private:
    void OnButtonSelection(ButtonTypePressed type);
    void OnAdvertPressed(const std::string& location, std::function<void()> continuation);
    void ShowKeys();
    void RunKeyAward(std::function<void()> continuation);
    void AwardKeyCell(std::function<void()> continuation);
    void GiveKeyOnce();
    bool IsKeyLevel() const;
    void Continue();
    static std::shared_ptr<const VideoEarningsButtons::Settings> ButtonSettings();
    float TravelledShare() const;

    LevelCompleteStatus m_levelCompleteStatus = LevelCompleteStatus::LEVEL_FAIL;
    int64_t m_moneyEarnt = 0;
    bool m_keyAnimPlayedVideoReward = false;
    bool m_collectKeyPressed = false;
    // The level's key has been given by this screen.
    bool m_keyGiven = false;
    int m_savedLevel = 0;
    // Guards against paying or leaving twice.
    bool m_selectionMade = false;
    bool m_continued = false;
};
