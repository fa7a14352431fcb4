/*
 * Copies the platform's pointer states into per-finger lists in Update and filters each query
 * through AllowInput, which adverts and listed pop-ups can block. Sampling goes on during a block,
 * so a finger still held when the last pop-up closes is reported as held again. Down and up flags
 * last from Update to LateUpdate, so queries about them must fall between the two. Initialise
 * sizes the lists and subscribes to the events; OnDestroy ends the subscriptions.
 */
#include "core/input/TBInputController.h"

#include <algorithm>
#include <typeinfo>

#include "core/events/CoreEvents.h"
#include "core/interface/CoreInputInterface.h"
#include "core/ui/PopUpBase.h"
#include "monetisation/ads/AdEvents.h"
#include "platform/objects/GameObject.h"
#include "platform/ui/Input.h"
#include "platform/objects/Lifetime.h"
#include "platform/objects/Resources.h"

namespace TBCore::Input {

using TBAds::Ads::AdEvents;

void TBInputController::Initialise(const Interface::CoreInputInterface* inputInterface) {
    if (inputInterface != nullptr) {
        // A negative count would become a huge size in the cast to size_t below, so it is raised
        // to 0, which tracks no finger.
        m_maxFingerCount = std::max(inputInterface->GetMaxFingerCount(), 0);
        m_stopInputDuringAds = inputInterface->GetStopInputDuringAds();
        m_popUpsToStopInput = inputInterface->GetPopUpsToStopInput();
    }
    m_popUpClassesToStopInput = PopUpClassesOf(m_popUpsToStopInput);
    m_showingPopUps.clear();
    const auto fingers = static_cast<size_t>(m_maxFingerCount);
    m_mouseDown.assign(fingers, false);
    m_mouseDownThisFrame.assign(fingers, false);
    m_mouseUpThisFrame.assign(fingers, false);
    // Matches the lists just cleared, so a finger already down makes the next Update copy.
    m_heldCopied = 0;
    m_edgesCopied = false;

    // The handlers capture this, so the subscriptions must not outlive the component.
    m_adStartedShow = AdEvents::AdStartedShow.Subscribe([this] { AdEventsAboutToShow(); });
    m_adShown = AdEvents::AdShown.Subscribe([this](const std::string& location) { AdEventsAdShown(location); });
    m_adFailedShow = AdEvents::AdFailedShow.Subscribe([this] { AdEventsAdFailedShow(); });
    m_popupShown = Events::CoreEvents::PopupShown.Subscribe([this](UI::PopUpBase* popUp) { CoreEventsPopupShown(popUp); });
    m_popupClosed =
        Events::CoreEvents::PopupClosed.Subscribe([this](UI::PopUpBase* popUp) { CoreEventsPopupClosed(popUp); });
}

bool TBInputController::GetMouseButtonDown(int fingerIndex) const { return AllowInput(m_mouseDownThisFrame, fingerIndex); }

bool TBInputController::GetMouseButtonUp(int fingerIndex) const { return AllowInput(m_mouseUpThisFrame, fingerIndex); }

bool TBInputController::GetMouseButton(int fingerIndex) const { return AllowInput(m_mouseDown, fingerIndex); }

bool TBInputController::AllowInput(const std::vector<bool>& buttonArray, int button) const {
    if (button < 0 || static_cast<size_t>(button) >= buttonArray.size()) return false;
    if (!buttonArray[static_cast<size_t>(button)]) return false;
    if (m_interstitialShowing) return false;
    return !ShowingPopUp();
}

void TBInputController::CoreEventsPopupShown(UI::PopUpBase* popUp) {
    if (popUp == nullptr || !IsListedClass(*popUp)) return;
    // A pop-up announced twice is kept once: its closed event removes a single entry, and a
    // leftover one would go on blocking input.
    if (std::find(m_showingPopUps.begin(), m_showingPopUps.end(), popUp) != m_showingPopUps.end()) return;
    m_showingPopUps.push_back(popUp);
}

void TBInputController::CoreEventsPopupClosed(UI::PopUpBase* popUp) {
    // The pointer is only compared, never dereferenced. Pop-ups of unlisted classes are simply not
    // found.
    const auto found = std::find(m_showingPopUps.begin(), m_showingPopUps.end(), popUp);
    if (found != m_showingPopUps.end()) m_showingPopUps.erase(found);
}

void TBInputController::AdEventsAboutToShow() {
    if (m_stopInputDuringAds) m_interstitialShowing = true;
}

// The touch that closed the advert must not reach the game as well.
void TBInputController::AdEventsAdShown(const std::string& /*location*/) {
    platform::Input::Reset();
    m_interstitialShowing = false;
}

void TBInputController::AdEventsAdFailedShow() { m_interstitialShowing = false; }

void TBInputController::Update() {
    const unsigned edges = platform::Input::PointersWentDownOrUp();
    const unsigned held = platform::Input::PointersHeld();
    // A held finger needs no new copy: once LateUpdate has cleared its down flag, later frames see
    // no edges and the same mask, and m_mouseDown stays true. If m_edgesCopied is still set, the
    // flags were not cleared, so the copy runs to refresh them.
    if (edges == 0 && !m_edgesCopied && held == m_heldCopied) return;
    for (size_t i = 0; i < m_mouseDown.size(); ++i) {
        const int index = static_cast<int>(i);
        m_mouseDownThisFrame[i] = platform::Input::GetPointerDown(index);
        m_mouseDown[i] = platform::Input::GetPointerHeld(index);
        m_mouseUpThisFrame[i] = platform::Input::GetPointerUp(index);
    }
    m_heldCopied = held;
    m_edgesCopied = edges != 0;
}

void TBInputController::LateUpdate() {
    if (!m_edgesCopied) return;
    std::fill(m_mouseDownThisFrame.begin(), m_mouseDownThisFrame.end(), false);
    std::fill(m_mouseUpThisFrame.begin(), m_mouseUpThisFrame.end(), false);
    m_edgesCopied = false;
}

void TBInputController::OnDestroy() {
    m_adStartedShow.Unsubscribe();
    m_adShown.Unsubscribe();
    m_adFailedShow.Unsubscribe();
    m_popupShown.Unsubscribe();
    m_popupClosed.Unsubscribe();
}

// Each template is built once under an inactive holder, so none of its
// components wakes, and only the class of its pop-up is kept.
std::vector<std::type_index> TBInputController::PopUpClassesOf(const std::vector<std::string>& templatePaths) {
    std::vector<std::type_index> classes;
    if (templatePaths.empty()) return classes;
    platform::GameObject& holder = platform::GameObject::Create("TBInputController.Templates");
    holder.SetActive(false);
    for (const std::string& path : templatePaths) {
        platform::GameObject* built = platform::Resources::Instantiate(path, &holder);
        if (built == nullptr) continue;
        // Dereferencing makes typeid give the object's own class rather than PopUpBase. Two
        // templates of one class add it twice, which the search in IsListedClass does not mind.
        if (const UI::PopUpBase* popUp = built->GetComponent<UI::PopUpBase>()) classes.emplace_back(typeid(*popUp));
    }
    platform::Destroy(holder);
    return classes;
}

bool TBInputController::IsListedClass(const UI::PopUpBase& popUp) const {
    // The match is exact: a pop-up whose class merely derives from a listed one does not stop
    // input.
    const std::type_index type(typeid(popUp));
    return std::find(m_popUpClassesToStopInput.begin(), m_popUpClassesToStopInput.end(), type) !=
           m_popUpClassesToStopInput.end();
}

}  // namespace TBCore::Input
