// Saved values, statistics of use, device queries, local notifications, the
// core UI, the connection gate and touch input, for code outside the core.
// Saved values are addressed by a registered bucket key and an optional
// sub-key; every read answers its default while the save store is absent.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/facade/Brolvane.h"
#include "core/savedata/SaveDataManager.h"
#include "platform/objects/Ref.h"

namespace TBCore {

class Brolvane::CoreAccess {
public:
    // Saved dictionaries keep their keys sorted, so their saved text is the
    // same whatever order the entries were added in.
    template <typename K, typename V>
    using Dictionary = std::map<K, V>;

    CoreAccess(std::shared_ptr<SaveData::SaveDataManager> saveDataManager,
               std::shared_ptr<Stats::UseStatsManager> useStatsManager,
               platform::Ref<Utils::DeviceSettingsManager> deviceSettingsManager,
               std::shared_ptr<Utils::LocalPushNotification> localPushNotification,
               std::shared_ptr<UI::CoreUI> coreUI, platform::Ref<Input::TBInputController> inputController,
               std::shared_ptr<Network::NetworkSettingsManager> networkSettingsManager);

    std::shared_ptr<Stats::UseStatsManager> GetUseStats() const;

    int GetInt(const std::string& bucketKey, int defaultValue = 0, const std::string& subKey = "") const;
    void SetInt(const std::string& bucketKey, int value, const std::string& subKey = "");
    int64_t GetLong(const std::string& bucketKey, int64_t defaultValue = 0, const std::string& subKey = "") const;
    // Stored as the value's decimal text.
    void SetLong(const std::string& bucketKey, int64_t value, const std::string& subKey = "");
    float GetFloat(const std::string& bucketKey, float defaultValue = 0.0f, const std::string& subKey = "") const;
    void SetFloat(const std::string& bucketKey, float value, const std::string& subKey = "");
    bool GetBool(const std::string& bucketKey, bool defaultValue = false, const std::string& subKey = "") const;
    void SetBool(const std::string& bucketKey, bool value, const std::string& subKey = "");
    std::string GetString(const std::string& bucketKey, const std::string& defaultValue = "",
                          const std::string& subKey = "") const;
    void SetString(const std::string& bucketKey, const std::string& value, const std::string& subKey = "");
    // Never none: a new empty list without a save store.
    template <typename T>
    std::vector<T> GetList(const std::string& bucketKey, const std::string& subKey = "") const;
    template <typename T>
    void SetList(const std::string& bucketKey, const std::vector<T>& value, const std::string& subKey = "");
    // Never none: a new empty dictionary without a save store.
    template <typename K, typename V>
    Dictionary<K, V> GetDictionary(const std::string& bucketKey, const std::string& subKey = "") const;
    template <typename K, typename V>
    void SetDictionary(const std::string& bucketKey, const Dictionary<K, V>& value, const std::string& subKey = "");
    void DeleteKey(const std::string& bucketKey, const std::string& subKey = "");
    // Writes every changed bucket, then flushes the player preferences.
    void SaveBucketData();

    // None while the device settings are missing or destroyed.
    std::optional<std::string> DeviceGetLanguageCode() const;
    std::optional<std::string> DeviceGetRegion() const;
    void CreateLocalPushNotification(int64_t inMilisecons, const std::string& title, const std::string& messageBody,
                                     const std::string& cancelKey);
    void ShowPopUpInfo(std::function<void()> closedCallback, std::optional<std::string> overrideBodyText);
    platform::Ref<platform::Canvas> GetCanvas() const;
    bool CheckForConnectionToPlay(std::function<void()> closedCallback);
    bool IsAirplaneMode() const;

    // False for every finger while there is no input controller.
    bool GetMouseButtonDown(int fingerIndex) const;
    bool GetMouseButtonUp(int fingerIndex) const;
    bool GetMouseButton(int fingerIndex) const;

private:
    std::shared_ptr<SaveData::SaveDataManager> m_saveDataManager;
    std::shared_ptr<Stats::UseStatsManager> m_useStatsManager;
    platform::Ref<Utils::DeviceSettingsManager> m_deviceSettingsManager;
    std::shared_ptr<Utils::LocalPushNotification> m_localPushNotification;
    std::shared_ptr<UI::CoreUI> m_coreUI;
    platform::Ref<Input::TBInputController> m_inputController;
    std::shared_ptr<Network::NetworkSettingsManager> m_networkSettingsManager;
};

template <typename T>
std::vector<T> Brolvane::CoreAccess::GetList(const std::string& bucketKey, const std::string& subKey) const {
    if (m_saveDataManager == nullptr) return {};
    return m_saveDataManager->GetList<T>(bucketKey, subKey);
}

template <typename T>
void Brolvane::CoreAccess::SetList(const std::string& bucketKey, const std::vector<T>& value,
                                   const std::string& subKey) {
    if (m_saveDataManager == nullptr) return;
    m_saveDataManager->SetList<T>(bucketKey, subKey, value);
}

template <typename K, typename V>
Brolvane::CoreAccess::Dictionary<K, V> Brolvane::CoreAccess::GetDictionary(const std::string& bucketKey,
                                                                         const std::string& subKey) const {
    if (m_saveDataManager == nullptr) return {};
    return m_saveDataManager->GetDictionary<K, V>(bucketKey, subKey);
}

template <typename K, typename V>
void Brolvane::CoreAccess::SetDictionary(const std::string& bucketKey, const Dictionary<K, V>& value,
                                         const std::string& subKey) {
    if (m_saveDataManager == nullptr) return;
    m_saveDataManager->SetDictionary<K, V>(bucketKey, subKey, value);
}

}  // namespace TBCore
