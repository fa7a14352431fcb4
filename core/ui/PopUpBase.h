// Base of every pop-up. ShowPopup builds a new pop-up from its template on
// top of the core canvas (every call makes one; nothing limits a class to
// one at a time); the base counts the live pop-ups, keeps the caller's closed
// callback, plays the close sound and the "Outro" state when closing, opens
// and closes the pop-up's analytics record and answers the system back event.
//
// A pop-up is created, then initialised (counted, told of the back event),
// possibly closing (its outro playing, still counted), then destroyed
// (uncounted). The closed callback runs once, when destruction is requested.
#pragma once

#include <concepts>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "analytics/schemas/PlayerPopupSchema.h"
#include "core/events/CoreEvents.h"
#include "core/events/Subscription.h"
#include "core/utils/behaviours/BaseBehaviour.h"
#include "platform/objects/GameObject.h"
#include "platform/objects/Lifetime.h"
#include "platform/objects/Ref.h"
#include "platform/objects/Resources.h"

namespace TBCore::UI {

class UIAnimator;

class PopUpBase : public Utils::BaseBehaviour {
public:
    static constexpr const char* kTypeName = "TBCore.UI.PopUpBase";
    // Declared beside "Outro"; nothing plays it.
    static constexpr const char* ANIM_INTRO = "Intro";
    static constexpr const char* ANIM_OUTRO = "Outro";
    static constexpr const char* CLOSE_TYPE_CLOSE = "Close";

    // Builds the template registered at path and shows it; null when there
    // is no such template, no core canvas, or no T on the built object.
    template <std::derived_from<PopUpBase> T>
    static T* ShowPopup(std::string_view path, std::function<void()> closedCallback);
    // The same from a copy of a live template object.
    template <std::derived_from<PopUpBase> T>
    static T* ShowPopup(const platform::GameObject& templateObject, std::function<void()> closedCallback);
    // Places instance on top of the core canvas and initialises its T. With
    // no core canvas the object is left where it is, uninitialised; with no T
    // it stays on the canvas, uncounted.
    template <std::derived_from<PopUpBase> T>
    static T* InitialisePopup(platform::GameObject& instance, std::function<void()> closedCallback);

    static bool IsTherePopupActive() { return s_popupsActive > 0; }
    static int NumPopupsActive() { return s_popupsActive; }

    // Counts the pop-up and stores the callback; a second call only replaces
    // the callback, so the count stays true.
    void InitialiseBase(std::function<void()> closedCallback);
    // Plays the close sound, then closes through "Outro" when the pop-up's UI
    // animator can play it, else at once; sends the analytics record. Later
    // calls do nothing: the callback runs and the record goes out once.
    void Close();
    // The template's close button.
    void OnClosedPopUpPressed();
    // Closes the only live pop-up when it allows the back button.
    void HandleBackPressed();
    // Opens the analytics record once.
    void CreateSchema();
    // The open record, or null when none was opened (or it was sent).
    std::shared_ptr<TBAnalytics::Analytics::PlayerPopupSchema> GetSchema();

    virtual bool AllowHardBackButtonPress() const { return true; }
    // The full dotted class name the analytics record gives as the pop-up's
    // type; every pop-up class answers its own kTypeName.
    virtual std::string GetTypeName() const { return kTypeName; }
    bool IsClosing() const { return m_closing; }

    void OnDestroy() override;

protected:
    PopUpBase() = default;
    // A copy is a new pop-up: nothing of the original's life is copied.
    PopUpBase(const PopUpBase& other) : Utils::BaseBehaviour(other) {}

private:
    // Under the core canvas, drawn above everything else on it.
    static bool PlaceOnCoreCanvas(platform::GameObject& instance);
    bool CanPlayOutro() const;
    void PlayCloseSound();
    void FinishClosing();
    void SendSchema();

    std::function<void()> m_closedcallback;
    platform::Ref<UIAnimator> m_uiAnimator;
    int m_analyticSchemaKey = -1;
    bool m_initialised = false;
    bool m_closing = false;
    Events::Subscription m_backPressed;

    static inline int s_popupsActive = 0;
};

template <std::derived_from<PopUpBase> T>
T* PopUpBase::ShowPopup(std::string_view path, std::function<void()> closedCallback) {
    platform::GameObject* instance = platform::Resources::Instantiate(path);
    if (instance == nullptr) return nullptr;
    return InitialisePopup<T>(*instance, std::move(closedCallback));
}

template <std::derived_from<PopUpBase> T>
T* PopUpBase::ShowPopup(const platform::GameObject& templateObject, std::function<void()> closedCallback) {
    platform::GameObject& instance = platform::Instantiate(templateObject);
    return InitialisePopup<T>(instance, std::move(closedCallback));
}

template <std::derived_from<PopUpBase> T>
T* PopUpBase::InitialisePopup(platform::GameObject& instance, std::function<void()> closedCallback) {
    if (!PlaceOnCoreCanvas(instance)) return nullptr;
    T* popUp = instance.GetComponent<T>();
    if (popUp == nullptr) return nullptr;
    Events::CoreEvents::SendPopupShownEvent(popUp);
    popUp->InitialiseBase(std::move(closedCallback));
    return popUp;
}

}  // namespace TBCore::UI
