// Shows one location's rotation of cross-promotion adverts: the advert's
// video from the cache when it is there, else its static picture, or a timed
// pause for an empty slot, and opens the promoted game's store page on a
// tap. Played once (a banner, an interstitial) or advert after advert (the
// ambient view), moving the location's saved rotation as adverts finish
// their loops. It falls silent while another advert shows.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/events/Subscription.h"
#include "core/ui/LoadingSpinnerWidget.h"
#include "core/utils/behaviours/BaseBehaviour.h"
#include "platform/audio/AudioSource.h"
#include "platform/frame/Routine.h"
#include "platform/objects/Cloneable.h"
#include "platform/objects/GameObject.h"
#include "platform/objects/Ref.h"
#include "platform/render/Texture2D.h"
#include "platform/ui/Graphics.h"
#include "platform/video/VideoPlayer.h"

#include "monetisation/crosspromotion/CrossPromotionLocation.h"

namespace TBCrossPromotion::UI {

using CrossPromotionLocationPtr = std::shared_ptr<::TBCrossPromotion::CrossPromotion::CrossPromotionLocation>;

class CrossPromotion : public platform::Cloneable<CrossPromotion, TBCore::Utils::BaseBehaviour> {
public:
    static constexpr const char* kTypeName = "TBCrossPromotion.UI.CrossPromotion";
    // Seconds the video takes to fade in, and out.
    static constexpr float FADE_TIME = 0.5f;

    // Another scene object switched with the advert: set active to show
    // while the advert shows, to the opposite while it is hidden.
    struct VisualDependency {
        VisualDependency() = default;
        VisualDependency(bool s, platform::GameObject* g) : show(s), sceneObject(g) {}

        bool show = true;
        platform::Ref<platform::GameObject> sceneObject;

        static constexpr auto References() { return platform::ReferenceList(&VisualDependency::sceneObject); }
    };

    CrossPromotion() = default;
    // A copy has the template's parts and nothing of the original's play.
    CrossPromotion(const CrossPromotion& other);

    void Initialize(CrossPromotionLocationPtr location, std::vector<VisualDependency> visualDependencies);

    // Plays the location's current advert. When it cannot (offline, no
    // location, or one that cannot show) both callbacks run, played first,
    // and then the widget hides (with a visual container) or its object goes.
    void PlayAd(std::function<void()> videoPlayedCallback, std::function<void()> videoErrorCallback,
                bool continuedPlay);

    void Hide();
    void Show();
    void Mute(bool mute);
    bool HasVideosToShow() const;
    // The current advert's name for analytics; empty without one.
    std::string GetCurrentAdAnalyticName() const;
    // The player's tap: the current advert's store page, through the
    // system's safe link opener.
    void PressedAdd();
    void TryCacheNextVideo();

    const CrossPromotionLocationPtr& GetLocation() const { return m_adLocation; }
    void SetLocation(CrossPromotionLocationPtr location);
    void SetVisualDependencies(std::vector<VisualDependency> dependencies) {
        m_visualDependencies = std::move(dependencies);
    }
    int GetCurrentLoopCounter() const { return m_currentLoopCounter; }
    platform::VideoPlayer* GetVideoPlayer() const { return m_videoPlayer.Get(); }
    platform::AudioSource* GetAudioSource() const { return m_audioSource.Get(); }

    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;

    static constexpr auto References() {
        return platform::ReferenceList(&CrossPromotion::m_image, &CrossPromotion::m_visualContainer,
                                       &CrossPromotion::m_loadingSpinner, &CrossPromotion::m_visualDependencies);
    }

    // Set by the template.
    platform::Ref<platform::RawImage> m_image;
    platform::Ref<platform::GameObject> m_visualContainer;
    platform::Ref<TBCore::UI::LoadingSpinnerWidget> m_loadingSpinner;

private:
    void PlayAdInternal(bool replay);
    void AfterPlayActions();
    void CheckWhatPlayNext();
    void LoadImage();
    void LoadImageError();
    void StartWaitRoutine();
    void Fade();
    void ShowTexture(std::shared_ptr<platform::Texture2D> texture, float alpha);
    // Tells the location whether its advert is on screen, so a new answer
    // leaves its info alone meanwhile.
    void SetPlaying(bool playing);

    platform::Routine PlayVideo(std::string videoPath);
    platform::Routine StartStaticAd();
    platform::Routine WaitTime(int64_t ms);

    platform::Ref<platform::VideoPlayer> m_videoPlayer;
    platform::Ref<platform::AudioSource> m_audioSource;
    int m_currentLoopCounter = 0;
    CrossPromotionLocationPtr m_adLocation;
    bool m_continuedPlay = false;
    std::function<void()> m_videoPlayedCallback;
    std::function<void()> m_videoErrorCallback;
    std::shared_ptr<platform::Texture2D> m_texture;
    bool m_imageLoading = false;
    // Held while an advert of the location is on screen.
    ::TBCrossPromotion::CrossPromotion::CrossPromotionLocation::PlayHold m_playHold;
    bool m_holding = false;
    std::vector<VisualDependency> m_visualDependencies;
    TBCore::Events::Subscription m_onAdStartedShow;
    TBCore::Events::Subscription m_onAdShown;
};

}  // namespace TBCrossPromotion::UI
