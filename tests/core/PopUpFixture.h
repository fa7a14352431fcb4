// Shared by the pop-up, UI animator and core UI suites: a core canvas behind
// a core UI published on the facade, a typed-schema hub that writes down the
// records it sends, and test pop-up templates with and without an "Outro".
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "analytics/AnalyticsManager.h"
#include "analytics/BaseProvider.h"
#include "core/events/CoreEvents.h"
#include "core/events/UIEvents.h"
#include "core/facade/AnalyticsAccess.h"
#include "core/facade/Brolvane.h"
#include "core/facade/CoreAccess.h"
#include "core/interface/CoreUIInterface.h"
#include "core/ui/CoreUI.h"
#include "core/ui/PopUpBase.h"
#include "core/ui/UIAnimator.h"
#include "platform/render/Animator.h"
#include "platform/ui/Canvas.h"
#include "platform/objects/Cloneable.h"
#include "platform/objects/GameObject.h"
#include "platform/objects/Resources.h"
#include "tests/support/CoreUIWorld.h"
#include "tests/support/TestEngine.h"
#include "tests/support/TestStorage.h"
#include "tests/support/UIWorld.h"
#include "tests/support/SchemaRecordList.h"

namespace popuptest {

using TBCore::Brolvane;
using TBCore::UI::PopUpBase;
using TBCore::UI::UIAnimator;

// Adds no behaviour to PopUpBase, so what the suites observe on it is the base's own showing and
// closing.
class TestPopUp : public platform::Cloneable<TestPopUp, PopUpBase> {
public:
    static constexpr const char* kTypeName = "Tests.UI.TestPopUp";
    std::string GetTypeName() const override { return kTypeName; }
};

// Templates by what closing them does.
inline constexpr const char* PLAIN = "Tests/PopUpPlain";
// Has "Outro" both as a state on the animator and as a name registered with the UI animator. The
// next two templates each leave out one of the two.
inline constexpr const char* WITH_OUTRO = "Tests/PopUpWithOutro";
inline constexpr const char* OUTRO_NOT_REGISTERED = "Tests/PopUpOutroNotRegistered";
inline constexpr const char* OUTRO_NOT_ON_ANIMATOR = "Tests/PopUpOutroNotOnAnimator";
// Lasts several frames, 15 of them at 60 a second, so a suite can look at a pop-up while its
// closing animation is still running.
inline constexpr float OUTRO_SECONDS = 0.25f;

// An animator with "Idle" (and "Outro" when asked) and a UI animator that
// registers the given states.
inline void AddAnimation(platform::GameObject& object, bool animatorHasOutro, std::vector<std::string> registered) {
    // Made anew for each object, so no two pop-ups share a controller.
    auto controller = std::make_shared<platform::AnimatorController>();
    controller->AddState("Idle", 1.0f, true);
    if (animatorHasOutro) controller->AddState(PopUpBase::ANIM_OUTRO, OUTRO_SECONDS, false);
    auto& animator = object.AddComponent<platform::Animator>();
    animator.SetController(controller);
    auto& uiAnimator = object.AddComponent<UIAnimator>();
    // The names are not compared with the controller's states here, which is how a template can
    // register an "Outro" that its animator does not have.
    for (const std::string& name : registered) uiAnimator.AddState(name);
}

inline void RegisterTestTemplates() {
    const auto build = [](const char* name, auto decorate) {
        // The function is stored and runs whenever the template is asked for, so it keeps its own
        // copies of name and decorate. Copying the pointer is enough for name, as the names are
        // constants that last for the whole program.
        platform::Resources::RegisterTemplate(name, [name, decorate](platform::GameObject* parent)
                                                  -> platform::GameObject& {
            platform::GameObject& root = platform::GameObject::Create(name, parent);
            root.AddComponent<platform::RectTransform>().Stretch();
            root.AddComponent<platform::Image>();
            root.AddComponent<TestPopUp>();
            // Runs after the pop-up component is on the object, so a pop-up that looked for its UI
            // animator while being added would not find one.
            decorate(root);
            return root;
        });
    };
    build(PLAIN, [](platform::GameObject&) {});
    build(WITH_OUTRO, [](platform::GameObject& root) { AddAnimation(root, true, {"Idle", PopUpBase::ANIM_OUTRO}); });
    build(OUTRO_NOT_REGISTERED, [](platform::GameObject& root) { AddAnimation(root, true, {"Idle"}); });
    build(OUTRO_NOT_ON_ANIMATOR,
          [](platform::GameObject& root) { AddAnimation(root, false, {"Idle", PopUpBase::ANIM_OUTRO}); });
}

using RecordList = testsupport::SchemaRecordList;

// The core canvas on its own object, the core UI over an interface that
// hands it out, both access objects published.
class PopUpWorld {
public:
    explicit PopUpWorld(bool withCanvas = true) {
        testsupport::UseMemoryStorage();
        RegisterTestTemplates();
        const testsupport::CoreUIWorld core = testsupport::MakeCoreUI();
        // Only the interface's reference is cleared. The canvas object remains, and m_canvas still
        // points to it for suites that want to look at it.
        if (!withCanvas) core.coreUIInterface.m_canvas = nullptr;
        m_canvas = &core.canvas;
        m_coreUIInterface = &core.coreUIInterface;
        m_coreUI = core.coreUI;
        Brolvane::InitialiseCoreBrolvane(nullptr, nullptr, nullptr, nullptr, m_coreUI, nullptr, nullptr);
        auto schemas = std::make_shared<TBAnalytics::Analytics::AnalyticsManager>();
        // The provider writes into this world's m_records, so the world has to outlive whatever
        // still sends records through the facade.
        schemas->RegisterProvider(std::make_unique<RecordList>(m_records));
        Brolvane::InitialiseAnalyticsBrolvane(nullptr, schemas);
        m_shown = TBCore::Events::UIEvents::PopUpShown.Subscribe(
            [this](int count) { m_counts.push_back("shown " + std::to_string(count)); });
        m_closed = TBCore::Events::UIEvents::PopUpClosed.Subscribe(
            [this](int count) { m_counts.push_back("closed " + std::to_string(count)); });
    }

    // The pop-up records sent so far.
    std::vector<TBCore::Utils::JsonTable> PopUpRecords() const {
        // The key app_action_type marks a pop-up record. Records without it, or with a value there
        // that is not text, are passed over. The result holds copies, so records sent later do not
        // appear in it.
        std::vector<TBCore::Utils::JsonTable> found;
        for (const auto& record : m_records) {
            const TBCore::Utils::JsonValue* type = record.Find("app_action_type");
            if (type != nullptr && type->AsString() != nullptr) found.push_back(record);
        }
        return found;
    }
    // Answers "-" both for a missing key and for a value that is not text, so a comparison fails
    // with a readable difference. An empty text comes back empty and can be told apart from the
    // two.
    static std::string TextOf(const TBCore::Utils::JsonTable& record, const char* key) {
        const TBCore::Utils::JsonValue* value = record.Find(key);
        const auto* text = value != nullptr ? value->AsString() : nullptr;
        return text != nullptr ? *text : "-";
    }

    testsupport::TestEngine m_engine;
    testsupport::UIWorld m_ui;
    // This and the interface below belong to their game objects, not to the world, so both
    // pointers last only as long as those objects do.
    platform::Canvas* m_canvas = nullptr;
    TBCore::Interface::CoreUIInterface* m_coreUIInterface = nullptr;
    std::shared_ptr<TBCore::UI::CoreUI> m_coreUI;
    std::vector<TBCore::Utils::JsonTable> m_records;
    // "shown <count>" and "closed <count>", in the order raised.
    std::vector<std::string> m_counts;

private:
    // The handlers behind these two capture this and write to m_counts. Declared after it, the
    // subscriptions are destroyed before the list they fill.
    TBCore::Events::Subscription m_shown;
    TBCore::Events::Subscription m_closed;
};

}  // namespace popuptest
