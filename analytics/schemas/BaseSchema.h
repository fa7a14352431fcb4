// Typed analytics records: an event name and a table of values, each written
// under a key that a parameter class fixes together with its value kind. A
// closed schema is sent at once; an open one stays with the schema hub, is
// added to while open and sent when it is closed or the app pauses or quits.
#pragma once

#include <concepts>
#include <optional>
#include <string>

#include "analytics/AnalyticParameterTypes.h"
#include "core/utils/json/JsonValue.h"

namespace TBAnalytics::Analytics {

template <typename T>
concept ParameterClass = std::derived_from<T, AnalyticParameterTypes::BaseParameterType> &&
                         std::default_initializable<T>;

class BaseSchema {
public:
    static constexpr const char* GAME_INFO_ID = "quillhaven";

    virtual ~BaseSchema() = default;

    const std::string& GetEventName() const { return m_eventName; }

    // Stored only when the value has exactly the key's kind: an int32 is not
    // taken for a 64-bit key, a float not for an int key. A null or a value
    // of another kind is ignored and the key keeps what it had.
    template <ParameterClass TParam>
    void SetDictValue(TBCore::Utils::JsonValue value);
    // The stored value; U{} when U is not the key's type or the key is absent.
    template <ParameterClass TParam, AnalyticParameterTypes::ParameterValue U>
    U GetDictValue() const;

    // Writes the keys that describe the moment the record is read.
    virtual void ApplySpecialParams();

    // Each of these reads the record, so each applies the read-time keys first.
    const TBCore::Utils::JsonTable& GetDataDictionary();
    // A copy that the caller keeps: the form the data stream stores.
    TBCore::Utils::JsonTable GetDataHastable();
    std::string GetDataDictionaryAsJson();

protected:
    // Writes the keys every record carries from its making.
    explicit BaseSchema(std::string eventName);

    // For keys that a record leaves out rather than hold an empty text.
    template <ParameterClass TParam>
    void SetDictValueWhenNonEmpty(const std::string& text) {
        if (!text.empty()) SetDictValue<TParam>(text);
    }

private:
    std::string m_eventName;
    TBCore::Utils::JsonTable m_dataDict;
};

class ClosedSchema : public BaseSchema {
protected:
    using BaseSchema::BaseSchema;
};

class OpenSchema : public BaseSchema {
public:
    // A new joint key for every open record that is read from now on.
    static void SetAsNewInstance();

    void ApplySpecialParams() override;

protected:
    using BaseSchema::BaseSchema;

private:
    // Lower-case hyphenated GUID; none until the first record is opened.
    static inline std::optional<std::string> s_jointKey;
};

template <ParameterClass TParam>
void BaseSchema::SetDictValue(TBCore::Utils::JsonValue value) {
    const auto& parameter = AnalyticParameterTypes::GetParameterType<TParam>();
    if (value.IsNull()) return;
    if (value.GetKind() != parameter.Type()) return;
    m_dataDict.Set(std::string(parameter.Name()), std::move(value));
}

namespace detail {
template <AnalyticParameterTypes::ParameterValue U>
const auto* ValueAs(const TBCore::Utils::JsonValue& value) {
    if constexpr (std::same_as<U, std::string>) return value.AsString();
    if constexpr (std::same_as<U, int32_t>) return value.AsInt32();
    if constexpr (std::same_as<U, int64_t>) return value.AsInt64();
    if constexpr (std::same_as<U, float>) return value.AsFloat();
    if constexpr (std::same_as<U, double>) return value.AsDouble();
    if constexpr (std::same_as<U, bool>) return value.AsBool();
}
}  // namespace detail

template <ParameterClass TParam, AnalyticParameterTypes::ParameterValue U>
U BaseSchema::GetDictValue() const {
    const auto& parameter = AnalyticParameterTypes::GetParameterType<TParam>();
    if (AnalyticParameterTypes::KindOf<U>() != parameter.Type()) return U{};
    const TBCore::Utils::JsonValue* stored = m_dataDict.Find(parameter.Name());
    if (stored == nullptr) return U{};
    const auto* typed = detail::ValueAs<U>(*stored);
    return typed != nullptr ? U(*typed) : U{};
}

}  // namespace TBAnalytics::Analytics
