// The rate-us pop-up. The player picks one to five stars: a rating at or
// above the settings' review threshold offers the store page at once; a
// lower one, after a short pause in which another star may still be picked,
// offers the feedback e-mail. The store page leaves the pop-up under an
// input blocker until the app next pauses or resumes, then it closes. Every
// link goes through the system's link opener.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/ui/PopUpBase.h"
#include "platform/frame/Routine.h"
#include "platform/objects/Cloneable.h"
#include "platform/objects/GameObject.h"
#include "platform/objects/Ref.h"
#include "platform/render/Animator.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Selectables.h"

namespace TBRating::UI {

class RatePopUp : public platform::Cloneable<RatePopUp, TBCore::UI::PopUpBase> {
public:
    static constexpr const char* kTypeName = "TBRating.UI.RatePopUp";
    static constexpr const char* TEXT_TITLE = "RatingWidget.Title";
    static constexpr const char* TEXT_GAMENAME = "Generic.GameName";
    static constexpr const char* TEXT_PLEASERATE = "RatingWidget.PleaseRate";
    static constexpr const char* TEXT_FEEDBACK = "RatingWidget.Feedback";
    static constexpr const char* RATING_LOW = "RatingWidget.Low";
    static constexpr const char* RATING_HIGH = "RatingWidget.HighPrize";
    static constexpr const char* TEXT_RATE = "RatingWidget.Rate";
    static constexpr const char* RATING_THANKS = "RatingWidget.Thanks";
    static constexpr const char* RATING_DISMISS = "RatingWidget.Dismiss";
    static constexpr const char* PRIZE_CATEGORY = "beat";
    static constexpr const char* EMAIL_RECIPIENT = "Feedback.EmailRecipient";
    static constexpr const char* EMAIL_SUBJECT = "Feedback.EmailSubject";
    static constexpr const char* EMAIL_BODY = "Feedback.EmailBody";
    static constexpr float STAR_DELAY = 0.1f;
    static constexpr float SHOW_BUTTON_DELAY = 1.5f;
    // The stars' animation states.
    static constexpr const char* STAR_EMPTY = "Empty";
    static constexpr const char* STAR_FILLED_IN = "FilledIn";
    static constexpr const char* CLOSE_TYPE_NOT_NOW = "Not Now";
    static constexpr const char* CLOSE_TYPE_LEAVE_FEEDBACK = "Leave Feedback";
    // The "rating" of the pressed event.
    static constexpr const char* PARAM_RATING = "rating";

    RatePopUp() = default;
    // A copy is a new pop-up: the template's parts, no rating.
    RatePopUp(const RatePopUp& other);

    void Awake() override;
    void Start() override;
    // Bound to the star buttons, 1 for the leftmost.
    void OnStarPressed(int number);
    // Bound to the confirm button.
    void OnConfirmPressed();
    // Bound to the not-now control.
    void OnNotNowPressed();
    void OpenReviewPage();
    void LeaveFeedback();
    // The store page of this platform from the settings' links; empty when none.
    static std::string AppStoreURL();
    // Form encoding, with every space as "%20", never "+".
    static std::string EscapeURL(std::string_view text);
    void CreateLockInputLayer();
    void RemoveLockInputLayer();
    void OnApplicationPause(bool paused) override;

    int GetRating() const { return m_rating; }
    bool IsRated() const { return m_rated; }
    bool HasLeftFeedback() const { return m_leftFeedback; }

    std::string GetTypeName() const override { return kTypeName; }
    static constexpr auto References() {
        return platform::ReferenceList(&RatePopUp::m_stars, &RatePopUp::m_title, &RatePopUp::m_content,
                                       &RatePopUp::m_buttonText, &RatePopUp::m_button, &RatePopUp::m_closeButton,
                                       &RatePopUp::m_lockInputLayer);
    }

    // Set by the template: the stars left to right, the texts, the confirm
    // button (hidden until a rating is given), the not-now control and the
    // full-screen blocker.
    std::vector<platform::Ref<platform::Animator>> m_stars;
    platform::Ref<platform::Text> m_title;
    platform::Ref<platform::Text> m_content;
    platform::Ref<platform::Text> m_buttonText;
    platform::Ref<platform::Button> m_button;
    platform::Ref<platform::Button> m_closeButton;
    platform::Ref<platform::GameObject> m_lockInputLayer;

private:
    static int ReviewThreshold();
    platform::Routine FillStarAfter(int index, float delay);
    platform::Routine ShowFeedbackButtonAfter(int rating, float delay);
    void StopButtonReveal();
    void ShowButton(const char* labelKey);
    void SetMessage(const char* key);
    void SendRated(int rating) const;
    void SetCloseType(const char* closeType);

    int m_rating = 0;
    bool m_rated = false;
    platform::RoutineHandle m_showButtonsRoutine;
    std::vector<platform::RoutineHandle> m_starRoutines;
    bool m_leftFeedback = false;
};

}  // namespace TBRating::UI
