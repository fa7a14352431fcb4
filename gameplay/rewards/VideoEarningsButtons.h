// The row of reward buttons under an amount of coins: collect takes it,
// double or triple take it and offer a rewarded advert for one or two more.
// Decides which buttons show and when, runs the advert and keeps a saved
// count of how often the player passed over the double offer. It never pays:
// its owner's callbacks do. One row settles one choice: every press after
// the first is ignored, so an amount is never paid twice.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/ui/UIAnimator.h"
#include "platform/objects/Cloneable.h"
#include "platform/objects/Component.h"
#include "platform/ui/Graphics.h"
#include "platform/objects/Ref.h"
#include "platform/frame/Routine.h"
#include "platform/ui/Selectables.h"
#include "settings/gamesettings/GameSettings.h"

class VideoEarningsButtons : public platform::Cloneable<VideoEarningsButtons> {
public:
    static constexpr const char* kTypeName = "VideoEarningsButtons";

    // Also the coin multiplier of the choice.
    enum class ButtonTypePressed : int { COLLECT = 1, DOUBLE = 2, TRIPLE = 3 };

    using Settings = TBGameSettings::GameSettings::GameSettings::VideoRewardButtonSettings;
    using ButtonCallback = std::function<void(ButtonTypePressed)>;
    using VideoSuccessCallback = std::function<void(ButtonTypePressed, int)>;

    struct ButtonConfig {
        platform::Ref<TBCore::UI::UIAnimator> m_anim;
        platform::Ref<platform::Text> m_text;
        platform::Ref<platform::Button> m_button;
        platform::Ref<platform::GameObject> m_visual;

        void SetActive(bool active) const;
        void SetButtonText(const std::string& text) const;
        void SetButtonInteractable(bool interactable) const;
        void PlayAnimation(const std::string& animationName) const;

        static constexpr auto References() {
            return platform::ReferenceList(&ButtonConfig::m_anim, &ButtonConfig::m_text, &ButtonConfig::m_button,
                                           &ButtonConfig::m_visual);
        }
    };

    ButtonConfig m_doubleButton;
    ButtonConfig m_tripleButton;
    ButtonConfig m_collectButton;

    // settings may be null: no advert locations, no delays, double offered.
    // The callbacks may outlive this row (an advert can finish after it is
    // gone): give them values, not references to components.
    void Config(int64_t amount, std::shared_ptr<const Settings> settings, ButtonCallback onButtonClicked,
                VideoSuccessCallback onVideoSuccess, bool forceTriple, std::function<void()> onAdFailed,
                float claimDelayOverrideSeconds);

    void OnCollectPressed();
    void OnDoublePressed();
    void OnTriplePressed();
    void OnButtonPressed(ButtonTypePressed type);
    void OnRewardAdPressed(ButtonTypePressed type);
    void UpdateAmount(int64_t amount) { m_amount = amount; }
    static bool HasInternetConnection();

    int64_t GetAmount() const { return m_amount; }
    ButtonTypePressed GetVideoRewardTryingToShow() const { return m_videoRewardTryingToShow; }
    bool HasChosen() const { return m_chosen; }
    // The saved count of passed-over double offers for an earnings type.
    static int GetIgnoreCount(const std::string& earningsType);

    void OnDestroy() override;

    VideoEarningsButtons() = default;
    VideoEarningsButtons(const VideoEarningsButtons& other);
    static constexpr auto References() {
        return platform::ReferenceList(&VideoEarningsButtons::m_doubleButton, &VideoEarningsButtons::m_tripleButton,
                                       &VideoEarningsButtons::m_collectButton);
    }

private:
    // What closing a choice needs, kept by value for an advert that ends
    // after the row is gone.
    struct Choice {
        ButtonTypePressed rewardPressed = ButtonTypePressed::COLLECT;
        ButtonTypePressed videoRewardTryingToShow = ButtonTypePressed::DOUBLE;
        std::string earningsType;
        bool resetDoubleIgnoreCount = false;
        VideoSuccessCallback videoSuccess;
    };

    platform::Routine AdvertButtonRoutine(int64_t delaySeconds, bool forceTriple);
    platform::Routine CollectButtonRoutine(float delaySeconds);
    void TryShowTriple(bool forceTriple);
    void ShowAdvertButton(ButtonConfig& shown, ButtonConfig& hidden, const char* textKey);
    Choice CurrentChoice() const;
    static void Close(const Choice& choice);
    std::string EarningsType() const;

    int64_t m_amount = 0;
    ButtonTypePressed m_rewardPressed = ButtonTypePressed::COLLECT;
    ButtonTypePressed m_videoRewardTryingToShow = ButtonTypePressed::DOUBLE;
    VideoSuccessCallback m_videoSuccess;
    std::function<void()> m_onAdFailed;
    ButtonCallback m_onButtonClicked;
    platform::RoutineHandle m_collectButtonDelay;
    platform::RoutineHandle m_advertButtonDelay;
    std::shared_ptr<const Settings> m_settings;
    bool m_chosen = false;
};
