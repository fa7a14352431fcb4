// The record keys of typed analytics records. Each parameter class fixes one
// key and the one value kind stored under it, so a schema can only ever write
// a key with the kind the data stream expects.
#pragma once

#include <algorithm>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>

#include "core/utils/json/JsonValue.h"

namespace TBAnalytics::Analytics::AnalyticParameterTypes {

// What code can ask of a key without knowing its C++ class: the text it is written under and the
// kind its value must have. The pool owns its instances through this type, and GetParameterType
// accepts only classes derived from it.
class BaseParameterType {
public:
    // Needed because the pool's unique_ptr holds derived objects through this base.
    virtual ~BaseParameterType() = default;

    // The record key.
    virtual std::string_view Name() const = 0;
    // The only kind a value needs to be stored under the key; no widening.
    virtual TBCore::Utils::JsonKind Type() const = 0;
};

// The C++ types a record value can have, and the exact kind each is kept as.
template <typename V>
concept ParameterValue = std::same_as<V, std::string> || std::same_as<V, int32_t> || std::same_as<V, int64_t> ||
                         std::same_as<V, float> || std::same_as<V, double> || std::same_as<V, bool>;

// Maps a value type to its kind at compile time. ParameterValue admits six types and each has a
// branch below, so one return is always compiled in. A new type has to be added to both the
// concept and this function, or the function would end without returning a kind.
template <ParameterValue V>
constexpr TBCore::Utils::JsonKind KindOf() {
    using TBCore::Utils::JsonKind;
    if constexpr (std::same_as<V, std::string>) return JsonKind::String;
    if constexpr (std::same_as<V, int32_t>) return JsonKind::Int32;
    if constexpr (std::same_as<V, int64_t>) return JsonKind::Int64;
    // Float and Double stay apart: a float key reports Float, so a double value of 0.5 is of
    // another kind even though the number would fit.
    if constexpr (std::same_as<V, float>) return JsonKind::Float;
    if constexpr (std::same_as<V, double>) return JsonKind::Double;
    if constexpr (std::same_as<V, bool>) return JsonKind::Bool;
}

// A key spelled as a template argument.
template <size_t N>
struct FixedKey {
    // Implicit, so a string literal can stand as the argument.
    constexpr FixedKey(const char (&text)[N]) { std::copy_n(text, N, m_text); }
    // Public because a class can be the type of a template argument only if its members are
    // public. N counts the closing zero, so for "app_ad_type", with 11 characters, N is 12.
    char m_text[N];
};

// Binds key text and value type into the class itself, so both are known at compile time and
// instances hold no data of their own. Each record key below is a separate final class derived
// from one such binding. That gives it a distinct typeid and so its own pool slot, even if two
// classes were to share a key and a kind.
template <FixedKey KEY, ParameterValue V>
class Parameter : public BaseParameterType {
public:
    using ValueType = V;
    // Built from a plain character pointer, so the view stops before the closing zero: 11
    // characters for "app_ad_type". The key is a template argument object with static lifetime, so
    // the view stays valid for the whole run.
    static constexpr std::string_view NAME = KEY.m_text;

    std::string_view Name() const override { return NAME; }
    // Derived from V, so changing a key's value type below changes the reported kind with it.
    TBCore::Utils::JsonKind Type() const override { return KindOf<V>(); }
};

// clang-format off
class AppActionContext final : public Parameter<"app_action_context", std::string> {};
class AppActionType final : public Parameter<"app_action_type", std::string> {};
class AppActionValue final : public Parameter<"app_action_value", int32_t> {};
// The key carries a _usd suffix that the class name lacks; the text in the first argument is what
// Name reports.
class AppAdBid final : public Parameter<"app_ad_bid_usd", float> {};
class AppAdContext final : public Parameter<"app_ad_context", std::string> {};
class AppAdCountry final : public Parameter<"app_ad_country", std::string> {};
class AppAdCurrency final : public Parameter<"app_ad_currency", std::string> {};
class AppAdGroupID final : public Parameter<"app_ad_group_id", std::string> {};
class AppAdGroupName final : public Parameter<"app_ad_group_name", std::string> {};
class AppAdGroupPriority final : public Parameter<"app_ad_group_priority", int32_t> {};
class AppAdGroupType final : public Parameter<"app_ad_group_type", std::string> {};
class AppAdImpressionID final : public Parameter<"app_ad_impression_id", std::string> {};
// Declared as text. A table or list would be of another kind, so structured content has to be
// encoded to a string first.
class AppAdMopubJson final : public Parameter<"app_ad_mopub_json", std::string> {};
class AppAdNetworkName final : public Parameter<"app_ad_network_name", std::string> {};
class AppAdNetworkPlacementID final : public Parameter<"app_ad_network_placement_id", std::string> {};
class AppAdPrecision final : public Parameter<"app_ad_precision", std::string> {};
class AppAdProvider final : public Parameter<"app_ad_provider", std::string> {};
// The only key here kept as double; app_ad_bid_usd and app_iap_price are floats, with about seven
// significant digits.
class AppAdPublisherRevenue final : public Parameter<"app_ad_publisher_revenue", double> {};
class AppAdType final : public Parameter<"app_ad_type", std::string> {};
class AppAdUnitFormat final : public Parameter<"app_ad_unit_format", std::string> {};
class AppAdUnitID final : public Parameter<"app_ad_unit_id", std::string> {};
class AppAdUnitName final : public Parameter<"app_ad_unit_name", std::string> {};
class AppAdValue final : public Parameter<"app_ad_value", int32_t> {};
class AppAdVersion final : public Parameter<"app_ad_version", std::string> {};
class AppIAPContext final : public Parameter<"app_iap_context", std::string> {};
class AppIAPCurrency final : public Parameter<"app_iap_currency", std::string> {};
class AppIAPID final : public Parameter<"app_iap_id", std::string> {};
class AppIAPPrice final : public Parameter<"app_iap_price", float> {};
// 64-bit, so an int32_t value has the wrong kind here even when the number is small: 42 must be
// stored as Int64.
class AppSessionID final : public Parameter<"app_session_id", int64_t> {};
class AppTransactionID final : public Parameter<"app_transaction_id", int64_t> {};
class EventInfoCreated final : public Parameter<"event_info_created", int64_t> {};
class EventInfoSubmitted final : public Parameter<"event_info_submitted", int64_t> {};
class EventInfoTimezoneOffset final : public Parameter<"event_info_timezone_offset", int32_t> {};
class EventInfoType final : public Parameter<"event_info_type", std::string> {};
// The class name says Joint while the key says join, so searching for one will not find the other.
class EventJointID final : public Parameter<"event_join_id", std::string> {};
// Adjustment and balance are both 64-bit, so 3000000000 fits, which is beyond the int32_t limit of
// 2147483647. The similarly named game_stage_balance is 32-bit.
class GameCurrencyAdjustment final : public Parameter<"game_currency_adjustment", int64_t> {};
class GameCurrencyBalance final : public Parameter<"game_currency_balance", int64_t> {};
class GameCurrencyContext final : public Parameter<"game_currency_context", std::string> {};
class GameCurrencyType final : public Parameter<"game_currency_type", std::string> {};
class GameDeviceCountry final : public Parameter<"game_device_country", std::string> {};
class GameDeviceModel final : public Parameter<"game_device_model", std::string> {};
class GameDeviceOS final : public Parameter<"game_device_os", std::string> {};
class GameDevicePlatform final : public Parameter<"game_device_platform", std::string> {};
class GameDeviceProcessorType final : public Parameter<"game_device_processor_type", std::string> {};
class GameDeviceScreenDPI final : public Parameter<"game_device_screen_dpi", float> {};
class GameDeviceScreenHeight final : public Parameter<"game_device_screen_height", int32_t> {};
class GameDeviceScreenSize final : public Parameter<"game_device_screen_size", float> {};
class GameDeviceScreenWidth final : public Parameter<"game_device_screen_width", int32_t> {};
class GameDeviceSystemMemory final : public Parameter<"game_device_system_memory", int32_t> {};
class GameDeviceType final : public Parameter<"game_device_type", std::string> {};
class GameDeviceVersion final : public Parameter<"game_device_version", std::string> {};
class GameInfoID final : public Parameter<"game_info_id", std::string> {};
class GameItemContext final : public Parameter<"game_item_context", std::string> {};
class GameItemType final : public Parameter<"game_item_type", std::string> {};
class GameItemValue final : public Parameter<"game_item_value", int32_t> {};
class GameLevelContext final : public Parameter<"game_level_context", std::string> {};
// Text, while game_level_value is a 32-bit number: a level 12 would go here as "12" and there as
// 12.
class GameLevelID final : public Parameter<"game_level_id", std::string> {};
class GameLevelType final : public Parameter<"game_level_type", std::string> {};
class GameLevelValue final : public Parameter<"game_level_value", int32_t> {};
class GameMLName final : public Parameter<"game_ml_name", std::string> {};
class GameMLQuestion final : public Parameter<"game_ml_question", std::string> {};
class GameMLTreatmentGroup final : public Parameter<"game_ml_treatment_group", std::string> {};
// Text, unlike the other keys ending in _value, which are int32_t.
class GameMLValue final : public Parameter<"game_ml_value", std::string> {};
class GamePlayerID final : public Parameter<"game_player_id", std::string> {};
class GameSegmentId final : public Parameter<"game_segment_id", std::string> {};
class GameStageBalance final : public Parameter<"game_stage_balance", int32_t> {};
class GameStageContext final : public Parameter<"game_stage_context", std::string> {};
class GameStageCount final : public Parameter<"game_stage_count", int32_t> {};
class GameStageDistance final : public Parameter<"game_stage_distance", float> {};
// 64-bit, unlike the 32-bit stage counts and scores, so the value has to be made an int64_t before
// it is stored.
class GameStageDuration final : public Parameter<"game_stage_duration", int64_t> {};
class GameStageEnvObjectCount final : public Parameter<"game_stage_env_object_count", int32_t> {};
class GameStageEnvObjectDamage final : public Parameter<"game_stage_env_object_damage", int32_t> {};
class GameStageEnvObjectHealth final : public Parameter<"game_stage_env_object_health", int32_t> {};
class GameStageEnvObjectID final : public Parameter<"game_stage_env_object_id", std::string> {};
class GameStageEnvObjectType final : public Parameter<"game_stage_env_object_type", std::string> {};
class GameStageID final : public Parameter<"game_stage_id", std::string> {};
class GameStageItem final : public Parameter<"game_stage_item", std::string> {};
class GameStageOutcome final : public Parameter<"game_stage_outcome", std::string> {};
class GameStagePlayerObjectCount final : public Parameter<"game_stage_player_object_count", int32_t> {};
class GameStagePlayerObjectDamage final : public Parameter<"game_stage_player_object_damage", int32_t> {};
class GameStagePlayerObjectHealth final : public Parameter<"game_stage_player_object_health", int32_t> {};
class GameStagePlayerObjectID final : public Parameter<"game_stage_player_object_id", std::string> {};
class GameStagePlayerObjectType final : public Parameter<"game_stage_player_object_type", std::string> {};
class GameStagePosition final : public Parameter<"game_stage_position", int32_t> {};
// A float that can hold fractions, whereas game_stage_position above takes whole numbers only.
class GameStageProgression final : public Parameter<"game_stage_progression", float> {};
class GameStageRewardID final : public Parameter<"game_stage_reward_id", std::string> {};
class GameStageRewardType final : public Parameter<"game_stage_reward_type", std::string> {};
// The only boolean key here; an integer 0 or 1 would be of the wrong kind.
class GameStageRewardUsed final : public Parameter<"game_stage_reward_used", bool> {};
class GameStageScore final : public Parameter<"game_stage_score", int32_t> {};
class GameStageType final : public Parameter<"game_stage_type", std::string> {};
class GameStageValue final : public Parameter<"game_stage_value", int32_t> {};
class GameVendorID final : public Parameter<"game_vendor_id", std::string> {};
// clang-format on

namespace detail {
// One instance per parameter class, made on first use; never destroyed, so
// records built during exit still find their keys. Main thread only.
std::map<std::type_index, std::unique_ptr<BaseParameterType>>& TypesPool();
}  // namespace detail

// The pooled instance of T.
template <std::derived_from<BaseParameterType> T>
    requires std::default_initializable<T>
const T& GetParameterType() {
    auto& pool = detail::TypesPool();
    // Looks up and reserves the slot in one step. A new slot holds a null pointer until the next
    // line fills it, and an existing one is left alone, so repeated calls return the same object.
    auto [slot, added] = pool.try_emplace(std::type_index(typeid(T)));
    if (added) slot->second = std::make_unique<T>();
    // The slot is keyed by T's own type and filled only with a T, so the cast down from the base
    // needs no runtime check. The reference stays valid as more types are added, because the map
    // owns each object through a pointer.
    return static_cast<const T&>(*slot->second);
}

}  // namespace TBAnalytics::Analytics::AnalyticParameterTypes
