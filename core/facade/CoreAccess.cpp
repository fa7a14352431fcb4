// The saved values forward to the save store, the device queries to the
// device settings, the pop-up and canvas calls to the core UI, the
// connection calls to the connection manager, the reminders to the local
// notifications and the touch queries to the input controller.
#include "core/facade/CoreAccess.h"

#include "core/connection/NetworkSettingsManager.h"
#include "core/facade/AssignIfEmpty.h"
#include "core/input/TBInputController.h"
#include "core/notifications/LocalPushNotification.h"
#include "core/ui/CoreUI.h"
#include "core/utils/device/DeviceSettingsManager.h"
#include "platform/storage/PlayerPrefs.h"

namespace TBCore {

using FacadeDetail::AssignIfEmpty;

// The methods below allow for any of the seven managers being null, so a partly built core can
// still be called. Each argument is taken by value and moved on, which hands over the caller's
// reference instead of counting a new one.
Brolvane::CoreAccess::CoreAccess(std::shared_ptr<SaveData::SaveDataManager> saveDataManager,
                                 std::shared_ptr<Stats::UseStatsManager> useStatsManager,
                                 platform::Ref<Utils::DeviceSettingsManager> deviceSettingsManager,
                                 std::shared_ptr<Utils::LocalPushNotification> localPushNotification,
                                 std::shared_ptr<UI::CoreUI> coreUI,
                                 platform::Ref<Input::TBInputController> inputController,
                                 std::shared_ptr<Network::NetworkSettingsManager> networkSettingsManager) {
    AssignIfEmpty(m_saveDataManager, std::move(saveDataManager));
    AssignIfEmpty(m_useStatsManager, std::move(useStatsManager));
    AssignIfEmpty(m_deviceSettingsManager, std::move(deviceSettingsManager));
    AssignIfEmpty(m_localPushNotification, std::move(localPushNotification));
    AssignIfEmpty(m_coreUI, std::move(coreUI));
    AssignIfEmpty(m_inputController, std::move(inputController));
    AssignIfEmpty(m_networkSettingsManager, std::move(networkSettingsManager));
}

// Hands out the shared pointer as it stands, null when there is no statistics manager, so the
// caller has to test it before use. The other methods here make that test themselves.
std::shared_ptr<Stats::UseStatsManager> Brolvane::CoreAccess::GetUseStats() const { return m_useStatsManager; }

// The default comes second here but last in the store's call, so the two final arguments change
// places on the way. Without a store the caller gets its own default back and can't tell it from a
// saved value that happens to be equal.
int Brolvane::CoreAccess::GetInt(const std::string& bucketKey, int defaultValue, const std::string& subKey) const {
    if (m_saveDataManager == nullptr) return defaultValue;
    return m_saveDataManager->GetInt(bucketKey, subKey, defaultValue);
}

// Without a save store the value is dropped and the caller isn't told: after SetInt(key, 5),
// GetInt(key, 3) answers 3. The other setters here behave the same way.
void Brolvane::CoreAccess::SetInt(const std::string& bucketKey, int value, const std::string& subKey) {
    if (m_saveDataManager == nullptr) return;
    m_saveDataManager->SetInt(bucketKey, subKey, value);
}

int64_t Brolvane::CoreAccess::GetLong(const std::string& bucketKey, int64_t defaultValue,
                                      const std::string& subKey) const {
    if (m_saveDataManager == nullptr) return defaultValue;
    return m_saveDataManager->GetLong(bucketKey, subKey, defaultValue);
}

void Brolvane::CoreAccess::SetLong(const std::string& bucketKey, int64_t value, const std::string& subKey) {
    if (m_saveDataManager == nullptr) return;
    // Decimal text keeps every digit of a 64-bit value, where a double is exact only up to 2^53:
    // 9007199254740993 is saved as those sixteen digits, while a double would round it to
    // 9007199254740992. GetLong depends on the store reading this text back as a number, so the
    // two must change together.
    m_saveDataManager->SetValue(bucketKey, subKey, Utils::JsonValue(std::to_string(value)));
}

float Brolvane::CoreAccess::GetFloat(const std::string& bucketKey, float defaultValue,
                                     const std::string& subKey) const {
    if (m_saveDataManager == nullptr) return defaultValue;
    return m_saveDataManager->GetFloat(bucketKey, subKey, defaultValue);
}

void Brolvane::CoreAccess::SetFloat(const std::string& bucketKey, float value, const std::string& subKey) {
    if (m_saveDataManager == nullptr) return;
    m_saveDataManager->SetFloat(bucketKey, subKey, value);
}

bool Brolvane::CoreAccess::GetBool(const std::string& bucketKey, bool defaultValue, const std::string& subKey) const {
    if (m_saveDataManager == nullptr) return defaultValue;
    return m_saveDataManager->GetBool(bucketKey, subKey, defaultValue);
}

void Brolvane::CoreAccess::SetBool(const std::string& bucketKey, bool value, const std::string& subKey) {
    if (m_saveDataManager == nullptr) return;
    m_saveDataManager->SetBool(bucketKey, subKey, value);
}

// A saved null text reads as the empty text here, which has no null.
std::string Brolvane::CoreAccess::GetString(const std::string& bucketKey, const std::string& defaultValue,
                                            const std::string& subKey) const {
    if (m_saveDataManager == nullptr) return defaultValue;
    // The keys and the default are all strings, so swapping the last two arguments would still
    // compile and use the default text as a sub-key. The default isn't applied again to an empty
    // optional: a saved null read with the default "none" gives "", not "none".
    return m_saveDataManager->GetString(bucketKey, subKey, defaultValue).value_or(std::string());
}

void Brolvane::CoreAccess::SetString(const std::string& bucketKey, const std::string& value,
                                     const std::string& subKey) {
    if (m_saveDataManager == nullptr) return;
    // Goes through the store's general SetValue, as SetLong does, so SetLong(key, 42) and
    // SetString(key, "42") hand the store the same JSON text.
    m_saveDataManager->SetValue(bucketKey, subKey, Utils::JsonValue(value));
}

void Brolvane::CoreAccess::DeleteKey(const std::string& bucketKey, const std::string& subKey) {
    if (m_saveDataManager == nullptr) return;
    m_saveDataManager->DeleteKey(bucketKey, subKey);
}

void Brolvane::CoreAccess::SaveBucketData() {
    // Leaving here skips the preferences flush as well, so without a save store this call writes
    // out neither buckets nor preferences.
    if (m_saveDataManager == nullptr) return;
    m_saveDataManager->SaveToDisk();
    platform::PlayerPrefs::Save();
}

std::optional<std::string> Brolvane::CoreAccess::DeviceGetLanguageCode() const {
    // A Ref is tested by its own truth value, which also turns false once the object it points to
    // has been destroyed. The test is therefore repeated on every call, not made once at
    // construction.
    if (!m_deviceSettingsManager) return std::nullopt;
    return m_deviceSettingsManager->GetSettings().GetLanguageCode();
}

std::optional<std::string> Brolvane::CoreAccess::DeviceGetRegion() const {
    if (!m_deviceSettingsManager) return std::nullopt;
    return m_deviceSettingsManager->GetSettings().GetRegion();
}

void Brolvane::CoreAccess::CreateLocalPushNotification(int64_t inMilisecons, const std::string& title,
                                                       const std::string& messageBody, const std::string& cancelKey) {
    // The reminder is dropped without a result, so a caller can't learn from this call whether one
    // was set.
    if (m_localPushNotification == nullptr) return;
    m_localPushNotification->SendLocalPushNotification(inMilisecons, title, messageBody, cancelKey);
}

void Brolvane::CoreAccess::ShowPopUpInfo(std::function<void()> closedCallback,
                                         std::optional<std::string> overrideBodyText) {
    // closedCallback is neither run nor kept when there is no core UI, so a caller that continues
    // only from the callback would stop here.
    if (m_coreUI == nullptr) return;
    m_coreUI->ShowInfoPopUp(std::move(closedCallback), overrideBodyText);
}

platform::Ref<platform::Canvas> Brolvane::CoreAccess::GetCanvas() const {
    // Callers need to test the result, since a missing core UI gives a null canvas.
    if (m_coreUI == nullptr) return nullptr;
    return m_coreUI->GetCanvas();
}

// Without a connection manager nothing can gate play, so play may begin, as
// the gate itself answers when it lacks what it needs to check.
bool Brolvane::CoreAccess::CheckForConnectionToPlay(std::function<void()> closedCallback) {
    if (m_networkSettingsManager == nullptr) return true;
    // The callback is handed over only on this path. When the manager is absent it never runs, so
    // the caller has to start play from the true answer itself.
    return m_networkSettingsManager->CheckCanPlay(std::move(closedCallback));
}

bool Brolvane::CoreAccess::IsAirplaneMode() const {
    // False can also mean that the state is unknown, because no connection manager is there to
    // ask.
    if (m_networkSettingsManager == nullptr) return false;
    return m_networkSettingsManager->GetSettings().IsAirplaneMode();
}

bool Brolvane::CoreAccess::GetMouseButtonDown(int fingerIndex) const {
    if (!m_inputController) return false;
    return m_inputController->GetMouseButtonDown(fingerIndex);
}

// A release is seen only while the controller exists: if it is destroyed between press and
// release, this stays false, and code waiting for the release needs another way out.
bool Brolvane::CoreAccess::GetMouseButtonUp(int fingerIndex) const {
    if (!m_inputController) return false;
    return m_inputController->GetMouseButtonUp(fingerIndex);
}

bool Brolvane::CoreAccess::GetMouseButton(int fingerIndex) const {
    if (!m_inputController) return false;
    return m_inputController->GetMouseButton(fingerIndex);
}

}  // namespace TBCore
