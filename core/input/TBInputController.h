// Samples each tracked finger once per frame and answers touch queries only
// while input is allowed: no pop-up of a listed kind is open and no advert
// is on screen. Lives on its own object for the whole process.
#pragma once

#include <string>
#include <typeindex>
#include <vector>

#include "core/events/Subscription.h"
#include "platform/objects/Component.h"

namespace TBCore::Interface {
class CoreInputInterface;
}
namespace TBCore::UI {
class PopUpBase;
}

namespace TBCore::Input {

class TBInputController : public platform::Component {
public:
    static constexpr const char* kTypeName = "TBCore.Input.TBInputController";
    static constexpr const char* OBJECT_NAME = "TBInputController";

    // Once, right after the component is added; null leaves the defaults.
    void Initialise(const Interface::CoreInputInterface* inputInterface);

    bool GetMouseButtonDown(int fingerIndex) const;
    bool GetMouseButtonUp(int fingerIndex) const;
    bool GetMouseButton(int fingerIndex) const;

    bool AllowInput(const std::vector<bool>& buttonArray, int button) const;
    bool ShowingPopUp() const { return !m_showingPopUps.empty(); }

    void CoreEventsPopupShown(UI::PopUpBase* popUp);
    void CoreEventsPopupClosed(UI::PopUpBase* popUp);
    void AdEventsAboutToShow();
    void AdEventsAdShown(const std::string& location);
    void AdEventsAdFailedShow();

    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    // The exact class of the pop-up each listed template builds; templates
    // that build no pop-up are skipped.
    static std::vector<std::type_index> PopUpClassesOf(const std::vector<std::string>& templatePaths);
    bool IsListedClass(const UI::PopUpBase& popUp) const;

    std::vector<bool> m_mouseDown;
    std::vector<bool> m_mouseDownThisFrame;
    std::vector<bool> m_mouseUpThisFrame;
    // What the lists hold: the held fingers as a mask, and whether a finger
    // went down or up; a frame that changes neither copies nothing.
    unsigned m_heldCopied = 0;
    bool m_edgesCopied = false;
    bool m_interstitialShowing = false;
    // Observed, not owned; each leaves the list with its closed event.
    std::vector<UI::PopUpBase*> m_showingPopUps;
    int m_maxFingerCount = 1;
    bool m_stopInputDuringAds = true;
    std::vector<std::string> m_popUpsToStopInput;
    std::vector<std::type_index> m_popUpClassesToStopInput;

    Events::Subscription m_adStartedShow;
    Events::Subscription m_adShown;
    Events::Subscription m_adFailedShow;
    Events::Subscription m_popupShown;
    Events::Subscription m_popupClosed;
};

}  // namespace TBCore::Input
