/*
 * Works out the coins for the time away, shows them, and pays them into the bank when the player
 * collects. Configure sets the amount and chooses between the reward buttons and the plain
 * continue control; both lead to Collect, which pays the base amount once and closes. A finished
 * advert pays its extra separately through OnVideoSuccess, which needs no live pop-up. A static
 * flag shared by the class tells others whether a pop-up is showing.
 */
#include "gameplay/offline/OfflineEarningsPopUp.h"

#include <cmath>
#include <limits>

#include "core/utils/formats/Format.h"
#include "gameplay/bank/SimpleBank.h"
#include "gameplay/upgrades/UpgradeManager.h"
#include "platform/objects/Lifetime.h"

namespace TBGameplay {

namespace {

constexpr int SECONDS_PER_MINUTE = 60;

constinit TBCore::Events::NeverDestroyed<OfflineEarningsPopUp::LongEvent> s_earningsPaid;

// Without a bank nothing is paid and no event is raised. A zero amount still reaches the bank but
// isn't announced.
void AddToBank(int64_t coins) {
    SimpleBank* bank = SimpleBank::Instance();
    if (bank == nullptr) return;
    bank->AddMoney(coins);
    if (coins != 0) OfflineEarningsPopUp::EarningsPaid.Raise(coins);
}

}  // namespace

OfflineEarningsPopUp::LongEvent& OfflineEarningsPopUp::EarningsPaid = s_earningsPaid.Get();

// The amount and the collected flag are not copied, so a copy starts unpaid and waits for its own
// Configure.
OfflineEarningsPopUp::OfflineEarningsPopUp(const OfflineEarningsPopUp& other)
    : Cloneable(other),
      m_amountUI(other.m_amountUI),
      m_earnedAmountFormat(other.m_earnedAmountFormat),
      m_earningsButtons(other.m_earningsButtons),
      m_symbol(other.m_symbol),
      m_continueButton(other.m_continueButton) {}

void OfflineEarningsPopUp::Configure(int seconds, float earningsPerMinute,
                                     std::shared_ptr<const VideoRewardButtonSettings> settings) {
    m_amount = AmountFor(seconds, earningsPerMinute);
    if (platform::Text* text = m_amountUI.Get()) {
        text->SetText(m_symbol + TBCore::Utils::Format::Value(TBCore::Utils::JsonValue(m_amount), m_earnedAmountFormat));
    }
    s_isShowing = true;
    VideoEarningsButtons* buttons = m_earningsButtons.Get();
    // Exactly one of the two ways to collect is switched on, and the reward buttons need both the
    // component and its settings.
    ShowControls(buttons != nullptr && settings != nullptr);
    if (buttons == nullptr || settings == nullptr) return;
    platform::Ref<OfflineEarningsPopUp> self(this);
    // Captured by value, because the advert may finish after this object is gone.
    const int amount = m_amount;
    buttons->Config(
        m_amount, std::move(settings),
        [self](ButtonTypePressed type) {
            // The reference is tested first, so a press reported after the pop-up has gone does
            // nothing.
            if (self) self->OnButtonSelection(type);
        },
        [amount](ButtonTypePressed, int multiplier) { OnVideoSuccess(amount, multiplier); }, false, nullptr, -1.0f);
}

void OfflineEarningsPopUp::ShowControls(bool rewardButtons) {
    if (platform::GameObject* continueButton = m_continueButton.Get()) continueButton->SetActive(!rewardButtons);
    if (VideoEarningsButtons* buttons = m_earningsButtons.Get()) buttons->GetGameObject().SetActive(rewardButtons);
}

void OfflineEarningsPopUp::OnContinueButtonPressed() { Collect(); }

void OfflineEarningsPopUp::Awake() {
    TBCore::UI::PopUpBase::Awake();
    s_isShowing = true;
}

void OfflineEarningsPopUp::OnDestroy() {
    TBCore::UI::PopUpBase::OnDestroy();
    s_isShowing = false;
}

// Worked out in 64 bits and kept within the coin count's 32 bits, so an
// outsized rate from the settings can neither overflow nor go negative.
int OfflineEarningsPopUp::AmountFor(int seconds, float earningsPerMinute) {
    const double rate = std::nearbyint(static_cast<double>(earningsPerMinute));
    // Whole minutes only, and the rate is rounded before multiplying: 185 seconds at 2.5 gives 3
    // minutes at 2, so 6 coins.
    const int minutes = seconds / SECONDS_PER_MINUTE;
    // A rate that is NaN or infinite pays 0, as does anything under a full minute.
    if (!std::isfinite(rate) || minutes <= 0) return 0;
    const double amount = rate * minutes;
    constexpr double most = std::numeric_limits<int>::max();
    constexpr double least = std::numeric_limits<int>::min();
    if (amount >= most) return std::numeric_limits<int>::max();
    if (amount <= least) return std::numeric_limits<int>::min();
    return static_cast<int>(amount);
}

void OfflineEarningsPopUp::OnButtonSelection(ButtonTypePressed type) {
    (void)type;
    // Whichever button was pressed, the base amount is collected here.
    Collect();
}

void OfflineEarningsPopUp::OnVideoSuccess(int amount, int multiplier) {
    // Collect pays the base amount, so only the rest is added: 50 coins at multiplier 3 add 100,
    // making 150 in total.
    AddToBank(static_cast<int64_t>(multiplier - 1) * amount);
}

// Once per pop-up: a second press while the outro plays pays nothing more.
void OfflineEarningsPopUp::Collect() {
    if (m_collected) return;
    m_collected = true;
    if (UpgradeManager* manager = UpgradeManager::Instance()) manager->ResetOfflineTime();
    AddToBank(m_amount);
    Close();
    // Cleared at once rather than in OnDestroy, so IsShowing is already false while the pop-up
    // closes.
    s_isShowing = false;
}

}  // namespace TBGameplay
