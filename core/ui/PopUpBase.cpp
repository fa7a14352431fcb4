/*
 * Carries a pop-up from its place on the core canvas to its destruction. InitialiseBase counts it
 * and subscribes to the back event; Close either waits for the outro or goes straight to
 * FinishClosing, which requests the destroy and runs the callback; OnDestroy takes it off the
 * count. That count is shared by all pop-ups, and m_initialised pairs each increment with one
 * decrement.
 */
#include "core/ui/PopUpBase.h"

#include "core/audio/AudioManager.h"
#include "core/audio/AudioSoundList.h"
#include "core/events/UIEvents.h"
#include "core/facade/AnalyticsAccess.h"
#include "core/facade/AudioAccess.h"
#include "core/facade/Brolvane.h"
#include "core/facade/CoreAccess.h"
#include "core/ui/UIAnimator.h"
#include "platform/ui/Canvas.h"

namespace TBCore::UI {

using TBAnalytics::Analytics::PlayerPopupSchema;

void PopUpBase::InitialiseBase(std::function<void()> closedCallback) {
    m_closedcallback = std::move(closedCallback);
    if (m_initialised) return;
    m_initialised = true;
    ++s_popupsActive;
    m_uiAnimator.Reset(GetGameObject().GetComponent<UIAnimator>());
    Events::UIEvents::SendPopUpShownEvent(s_popupsActive);
    m_backPressed = Events::CoreEvents::SystemBackPressed.Subscribe([this] { HandleBackPressed(); });
}

void PopUpBase::Close() {
    if (m_closing) return;
    m_closing = true;
    PlayCloseSound();
    if (CanPlayOutro()) {
        // The handler holds a Ref because the pop-up may be destroyed before the outro ends;
        // FinishClosing is then skipped.
        m_uiAnimator->PlayAnimation(ANIM_OUTRO, [self = platform::Ref<PopUpBase>(this)] {
            if (self) self->FinishClosing();
        });
    } else {
        FinishClosing();
    }
    // Sent without waiting for the outro.
    SendSchema();
}

void PopUpBase::OnClosedPopUpPressed() {
    // Has to come before Close, which sends the record and forgets its key.
    if (const std::shared_ptr<PlayerPopupSchema> schema = GetSchema()) schema->SetCloseType(CLOSE_TYPE_CLOSE);
    Close();
}

void PopUpBase::HandleBackPressed() {
    // With two pop-ups live a press closes neither. One whose outro is playing still counts until
    // OnDestroy.
    if (NumPopupsActive() == 1 && AllowHardBackButtonPress()) Close();
}

void PopUpBase::CreateSchema() {
    if (m_analyticSchemaKey >= 0) return;
    Brolvane::AnalyticsAccess* analytics = Brolvane::Analytics();
    if (analytics == nullptr) return;
    m_analyticSchemaKey = analytics->AddEventWithKey(std::make_shared<PlayerPopupSchema>(GetTypeName()));
}

std::shared_ptr<PlayerPopupSchema> PopUpBase::GetSchema() {
    if (m_analyticSchemaKey < 0) return nullptr;
    Brolvane::AnalyticsAccess* analytics = Brolvane::Analytics();
    if (analytics == nullptr) return nullptr;
    return analytics->GetOrJoinEventWithKey<PlayerPopupSchema>(m_analyticSchemaKey);
}

void PopUpBase::OnDestroy() {
    Utils::BaseBehaviour::OnDestroy();
    // A pop-up that was never initialised was never counted, and going on would take another's
    // place off the count.
    if (!m_initialised) return;
    m_initialised = false;
    Events::CoreEvents::SendPopupClosedEvent(this);
    --s_popupsActive;
    Events::UIEvents::SendPopUpClosedEvent(s_popupsActive);
    m_backPressed.Unsubscribe();
}

bool PopUpBase::PlaceOnCoreCanvas(platform::GameObject& instance) {
    const Brolvane::CoreAccess* core = Brolvane::Core();
    if (core == nullptr) return false;
    const platform::Ref<platform::Canvas> canvas = core->GetCanvas();
    if (!canvas) return false;
    platform::Transform& transform = instance.GetTransform();
    transform.SetParent(&canvas->GetTransform(), false);
    transform.SetAsLastSibling();
    return true;
}

bool PopUpBase::CanPlayOutro() const {
    UIAnimator* uiAnimator = m_uiAnimator.Get();
    // Closing relies on the outro's handler, so whatever keeps the animator from playing must
    // answer false here, or the pop-up could stay open.
    if (uiAnimator == nullptr || uiAnimator->GetAnimStateFromAnimationName(ANIM_OUTRO) == nullptr) return false;
    const platform::Animator* animator = uiAnimator->GetAnimator();
    return animator != nullptr && animator->IsEnabled() && GetGameObject().activeInHierarchy();
}

void PopUpBase::PlayCloseSound() {
    Brolvane::AudioAccess* audio = Brolvane::Audio();
    if (audio == nullptr) return;
    const TBAudio::AudioSoundList* sounds = audio->GetAudioSoundList();
    if (sounds == nullptr) return;
    audio->PlaySFX(sounds->ButtonNegative, 0, true, false, nullptr, TBAudio::AudioManager::CHANNEL_SFX, 1.0f);
}

// The destroy is asked for before the callback runs, so a callback that
// throws cannot leave the pop-up on screen.
void PopUpBase::FinishClosing() {
    platform::Destroy(GetGameObject());
    // The member is emptied before the call, so the callback can't be run a second time.
    std::function<void()> callback = std::exchange(m_closedcallback, nullptr);
    if (callback) callback();
}

void PopUpBase::SendSchema() {
    if (GetSchema() == nullptr) return;
    // Needs no null test: GetSchema has just returned a record, which it can't do without an
    // analytics access.
    Brolvane::Analytics()->CloseEventWithKey<PlayerPopupSchema>(m_analyticSchemaKey);
    m_analyticSchemaKey = -1;
}

}  // namespace TBCore::UI
