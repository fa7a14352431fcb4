// Pop-ups from their templates on the core canvas: counting, the shown and
// closed events, closing at once or through "Outro", the analytics record,
// the back event, the close sound, and what happens without a canvas.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "content/audio/GameAudio.h"
#include "core/audio/AudioManager.h"
#include "core/facade/AudioAccess.h"
#include "core/interface/AudioInterface.h"
#include "core/ui/PopUpForceConnection.h"
#include "core/ui/PopUpInfo.h"
#include "platform/audio/AudioLog.h"
#include "platform/objects/Lifetime.h"
#include "platform/frame/Time.h"
#include "tests/core/PopUpFixture.h"
#include "tests/support/LogCapture.h"

namespace {

using namespace popuptest;
using Strings = std::vector<std::string>;

// Gives each test a fresh world with a core canvas and one counter that its pop-ups' close
// callbacks add to. The engine is stepped by hand because closing has two stages: the callback,
// then the destruction at a frame's end that lowers the active count. A check between Close and
// Step can therefore see a pop-up that has called back but is still counted.
class PopUp : public ::testing::Test {
protected:
    // Shows the template and counts the closed callbacks.
    TestPopUp* Show(const char* path) {
        // The callback captures the fixture, so two pop-ups in one test raise the same counter and
        // a loop over templates has to reset it.
        return PopUpBase::ShowPopup<TestPopUp>(path, [this] { ++m_closedCallbacks; });
    }

    PopUpWorld m_world;
    int m_closedCallbacks = 0;
};

TEST_F(PopUp, EachShowBuildsANewPopUpOnTopOfTheCoreCanvasAndCountsIt) {
    std::vector<PopUpBase*> shownEvents;
    auto shown = TBCore::Events::CoreEvents::PopupShown.Subscribe(
        [&shownEvents](PopUpBase* popUp) { shownEvents.push_back(popUp); });

    TestPopUp* first = Show(PLAIN);
    TestPopUp* second = Show(PLAIN);

    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    platform::Transform& canvas = m_world.m_canvas->GetTransform();
    EXPECT_EQ(first->GetTransform().GetParent(), &canvas);
    EXPECT_EQ(&canvas.GetChild(canvas.GetChildCount() - 1), &second->GetTransform());
    EXPECT_EQ(PopUpBase::NumPopupsActive(), 2);
    EXPECT_TRUE(PopUpBase::IsTherePopupActive());
    EXPECT_EQ(shownEvents, (std::vector<PopUpBase*>{first, second}));
    // The number in each entry is the active count after the change, so two shows give 1 and then
    // 2.
    EXPECT_EQ(m_world.m_counts, (Strings{"shown 1", "shown 2"}));
}

TEST_F(PopUp, APopUpThatCannotPlayAnOutroClosesInTheSameCallAndIsUncountedAtTheFrameEnd) {
    for (const char* path : {PLAIN, OUTRO_NOT_REGISTERED}) {
        SCOPED_TRACE(path);
        m_world.m_counts.clear();
        m_closedCallbacks = 0;
        platform::Ref<TestPopUp> popUp = Show(path);
        std::vector<PopUpBase*> closedEvents;
        auto closed = TBCore::Events::CoreEvents::PopupClosed.Subscribe(
            [&closedEvents](PopUpBase* closing) { closedEvents.push_back(closing); });

        popUp->Close();
        EXPECT_EQ(m_closedCallbacks, 1);
        EXPECT_EQ(PopUpBase::NumPopupsActive(), 1);
        // The address is taken now because the Ref is empty after the step; it is later compared
        // with the one from the event and not dereferenced.
        PopUpBase* closing = popUp.Get();
        m_world.m_engine.Step();

        EXPECT_FALSE(popUp);
        EXPECT_EQ(PopUpBase::NumPopupsActive(), 0);
        EXPECT_EQ(closedEvents, (std::vector<PopUpBase*>{closing}));
        EXPECT_EQ(m_world.m_counts, (Strings{"shown 1", "closed 0"}));
    }
}

TEST_F(PopUp, APopUpWithAnOutroClosesWhenTheClipHasEndedAndStaysCountedUntilThen) {
    platform::Ref<TestPopUp> popUp = Show(WITH_OUTRO);
    m_world.m_engine.Step(3);

    popUp->Close();
    const float closedAt = platform::Time::time();
    // Counted on every frame before the one whose end destroys it.
    ASSERT_TRUE(m_world.m_engine.StepUntil([this, &popUp] {
        EXPECT_EQ(PopUpBase::NumPopupsActive(), popUp ? 1 : 0);
        return m_closedCallbacks > 0;
    }));
    const float outroTook = platform::Time::time() - closedAt;

    // The lower bound proves that the close waited for the clip, and the upper one allows three
    // frames of delay, since the clip's end is noticed on whole frames.
    EXPECT_GE(outroTook, OUTRO_SECONDS);
    EXPECT_LE(outroTook, OUTRO_SECONDS + 3 * m_world.m_engine.FrameTime());
    EXPECT_FALSE(popUp);
    EXPECT_EQ(m_world.m_counts, (Strings{"shown 1", "closed 0"}));
}

TEST_F(PopUp, ClosingTwiceCallsBackOnceAndSendsOneRecord) {
    for (const char* path : {PLAIN, WITH_OUTRO}) {
        SCOPED_TRACE(path);
        m_closedCallbacks = 0;
        m_world.m_records.clear();
        TestPopUp* popUp = Show(path);
        // Without a schema a pop-up sends no record, so this call is needed for the size check
        // below to mean anything.
        popUp->CreateSchema();

        popUp->Close();
        popUp->Close();
        m_world.m_engine.StepSeconds(1.0f);

        EXPECT_EQ(m_closedCallbacks, 1);
        EXPECT_EQ(m_world.PopUpRecords().size(), 1u);
        EXPECT_EQ(PopUpBase::NumPopupsActive(), 0);
    }
}

TEST_F(PopUp, AnOutroTheAnimatorDoesNotHaveClosesAtOnceInsteadOfNever) {
    testsupport::LogCapture log;
    platform::Ref<TestPopUp> popUp = Show(OUTRO_NOT_ON_ANIMATOR);

    popUp->Close();
    EXPECT_EQ(m_closedCallbacks, 1);
    m_world.m_engine.Step();
    EXPECT_FALSE(popUp);
    EXPECT_TRUE(log.Contains("Outro"));
}

TEST_F(PopUp, TheRecordCarriesTheClassNameAndTheCloseButtonsCloseType) {
    TestPopUp* withRecord = Show(PLAIN);
    withRecord->CreateSchema();
    withRecord->CreateSchema();
    TestPopUp* withoutRecord = Show(PLAIN);

    withRecord->OnClosedPopUpPressed();
    // Closed without a schema, so it contributes nothing and the single record must come from the
    // button press.
    withoutRecord->Close();

    const auto records = m_world.PopUpRecords();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(PopUpWorld::TextOf(records[0], "app_action_type"), TestPopUp::kTypeName);
    EXPECT_EQ(PopUpWorld::TextOf(records[0], "app_action_context"), PopUpBase::CLOSE_TYPE_CLOSE);
    // Reading the pop-up here works because no frame has been stepped since it closed, so the
    // object still exists; its schema is dropped by the close.
    EXPECT_EQ(withRecord->GetSchema(), nullptr);
}

TEST_F(PopUp, TheBackEventClosesOnlyALonePopUpThatAllowsIt) {
    platform::Ref<TestPopUp> first = Show(PLAIN);
    platform::Ref<TestPopUp> second = Show(PLAIN);
    TBCore::Events::CoreEvents::SendSystemBackPressedEvent();
    EXPECT_EQ(m_closedCallbacks, 0);

    // Destroyed instead of closed, so its callback does not run and the 1 expected below belongs
    // to the first pop-up. The step is needed too, since the active count falls at the frame's
    // end.
    platform::Destroy(second->GetGameObject());
    m_world.m_engine.Step();
    TBCore::Events::CoreEvents::SendSystemBackPressedEvent();
    EXPECT_EQ(m_closedCallbacks, 1);
    m_world.m_engine.Step();
    EXPECT_FALSE(first);

    platform::GameObject& object = platform::GameObject::Create("NoConnection");
    object.AddComponent<TBCore::UI::PopUpForceConnection>();
    // By now the earlier pop-ups are gone, so this one is alone and it is its own refusal, not the
    // count, that keeps it open.
    auto* refusing = PopUpBase::InitialisePopup<TBCore::UI::PopUpForceConnection>(object, nullptr);
    ASSERT_NE(refusing, nullptr);
    TBCore::Events::CoreEvents::SendSystemBackPressedEvent();
    EXPECT_FALSE(refusing->IsClosing());
}

TEST_F(PopUp, ClosingPlaysTheNegativeButtonSoundOnTheEffectsChannel) {
    Content::GameAudio::RegisterClips();
    auto& audioInterface = platform::GameObject::Create("Audio").AddComponent<TBAudio::Interface::AudioInterface>();
    Content::GameAudio::Fill(audioInterface);
    auto audio = std::make_shared<TBAudio::AudioManager>();
    // The interface is filled before the manager is initialised with it, and the manager is handed
    // to the facade before the pop-up closes, since the close sound is reached through that
    // facade.
    audio->Initialise(&audioInterface);
    Brolvane::InitialiseAudioBrolvane(audio);
    platform::AudioLog::Clear();

    Show(PLAIN)->Close();

    Strings plays;
    for (const platform::AudioEvent& event : platform::AudioLog::GetEvents()) {
        if (event.kind == platform::AudioEvent::Kind::Play) plays.push_back(event.clip);
    }
    EXPECT_EQ(plays, (Strings{"ButtonNegative"}));
}

TEST_F(PopUp, ACopyOfALiveTemplateObjectIsShownLikeOneBuiltFromItsPath) {
    platform::GameObject* original = platform::Resources::Instantiate(WITH_OUTRO);
    ASSERT_NE(original, nullptr);
    original->SetActive(false);

    platform::Ref<TestPopUp> copy = PopUpBase::ShowPopup<TestPopUp>(*original, [this] { ++m_closedCallbacks; });
    ASSERT_TRUE(copy);
    // The original was switched off before copying, so the copy is switched on by hand before a
    // frame runs and its outro can play.
    copy->GetGameObject().SetActive(true);
    m_world.m_engine.Step();
    copy->Close();
    EXPECT_TRUE(m_world.m_engine.StepUntil([this] { return m_closedCallbacks == 1; }));
    EXPECT_EQ(m_closedCallbacks, 1);
    EXPECT_TRUE(original->GetComponent<TestPopUp>() != nullptr);
}

TEST_F(PopUp, AnObjectWithoutThePopUpClassStaysOnTheCanvasUncounted) {
    // PLAIN has no PopUpInfo component, so the object is built and parented but the call returns
    // null; the unknown path below builds nothing, which is why one child is expected and not two.
    EXPECT_EQ(PopUpBase::ShowPopup<TBCore::UI::PopUpInfo>(PLAIN, nullptr), nullptr);
    EXPECT_EQ(PopUpBase::ShowPopup<TestPopUp>("Tests/NoSuchTemplate", nullptr), nullptr);

    EXPECT_EQ(m_world.m_canvas->GetTransform().GetChildCount(), 1);
    EXPECT_EQ(PopUpBase::NumPopupsActive(), 0);
    EXPECT_TRUE(m_world.m_counts.empty());
}

TEST(PopUpWithoutCanvas, NothingIsShownAndTheBuiltObjectStaysUninitialised) {
    PopUpWorld world(false);
    int shownEvents = 0;
    auto shown = TBCore::Events::CoreEvents::PopupShown.Subscribe([&shownEvents](PopUpBase*) { ++shownEvents; });

    EXPECT_EQ(PopUpBase::ShowPopup<TestPopUp>(PLAIN, nullptr), nullptr);

    // The object was built before the lack of a canvas ended the call, so it is found in the scene
    // without a parent.
    auto* left = platform::FindObjectOfType<TestPopUp>();
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(left->GetTransform().GetParent(), nullptr);
    EXPECT_EQ(PopUpBase::NumPopupsActive(), 0);
    EXPECT_EQ(shownEvents, 0);
    // Destroying it changes no count and raises nothing.
    platform::Destroy(left->GetGameObject());
    world.m_engine.Step();
    EXPECT_EQ(PopUpBase::NumPopupsActive(), 0);
    EXPECT_TRUE(world.m_counts.empty());
}

TEST(PopUpForceConnection, ClosesItselfOnceASecondWhenTheDeviceIsNotInAirplaneMode) {
    PopUpWorld world;
    platform::GameObject& object = platform::GameObject::Create("NoConnection");
    object.AddComponent<TBCore::UI::PopUpForceConnection>();
    int closed = 0;
    PopUpBase::InitialisePopup<TBCore::UI::PopUpForceConnection>(object, [&closed] { ++closed; });

    // The check falls between 0.9 s and 1.1 s: nothing has closed after the first stretch, and the
    // second carries the total past one second.
    world.m_engine.StepSeconds(0.9f);
    EXPECT_EQ(closed, 0);
    world.m_engine.StepSeconds(0.2f);
    EXPECT_EQ(closed, 1);
}

}  // namespace
