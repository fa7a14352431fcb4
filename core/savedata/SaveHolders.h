// The record types that carry saved lists and dictionaries as one text:
// {"savedList":[...]} and {"key":[...],"value":[...]}, compact, as the
// engine's serialiser for plain records writes them.
//
// Elements are written as the system's JSON codec writes them: texts as
// printable ASCII with \uXXXX escapes for everything else, floats with 15
// significant digits (enough to give every float back exactly; NaN and
// Infinity as those words), booleans as true and false; integers, though,
// always in full decimal digits, where the codec would write those of 10^15
// and more as floats. Reading goes through the save store's lenient decoder,
// which reads every form the codec writes.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/utils/json/JsonValue.h"

namespace TBCore::SaveData {

// How one element kind sits in a holder. Texts, booleans, 32-bit and 64-bit
// integers and floats are supported.
template <typename T>
struct HolderElement;

template <>
struct HolderElement<std::string> {
    static Utils::JsonValue ToJson(const std::string& value) { return Utils::JsonValue(value); }
    static std::optional<std::string> FromJson(const Utils::JsonValue& value);
};

template <>
struct HolderElement<bool> {
    static Utils::JsonValue ToJson(bool value) { return Utils::JsonValue(value); }
    static std::optional<bool> FromJson(const Utils::JsonValue& value);
};

template <>
struct HolderElement<int32_t> {
    static Utils::JsonValue ToJson(int32_t value) { return Utils::JsonValue(value); }
    // Any integer kind that fits.
    static std::optional<int32_t> FromJson(const Utils::JsonValue& value);
};

template <>
struct HolderElement<int64_t> {
    static Utils::JsonValue ToJson(int64_t value) { return Utils::JsonValue(value); }
    static std::optional<int64_t> FromJson(const Utils::JsonValue& value);
};

template <>
struct HolderElement<float> {
    static Utils::JsonValue ToJson(float value) { return Utils::JsonValue(value); }
    // Any number: a whole float comes back from the codec as an integer.
    static std::optional<float> FromJson(const Utils::JsonValue& value);
};

namespace HolderJson {

// The compact record text {"name":[...],...} of the given members, in
// order; empty when some element cannot be written.
std::optional<std::string> WriteRecord(std::initializer_list<std::pair<const char*, const Utils::JsonList*>> members);
// The record's table; empty when the text is no readable JSON object.
std::optional<Utils::JsonTable> ReadRecord(std::string_view text);

template <typename T>
Utils::JsonList ToJsonList(const std::vector<T>& values) {
    Utils::JsonList list;
    list.reserve(values.size());
    for (const T& value : values) list.push_back(HolderElement<T>::ToJson(value));
    return list;
}

// The member's elements; empty when it is missing, not a list, or holds an
// element of another kind. A missing member reads as an empty list.
template <typename T>
std::optional<std::vector<T>> FromMember(const Utils::JsonTable& record, std::string_view name) {
    const Utils::JsonValue* member = record.Find(name);
    if (member == nullptr) return std::vector<T>{};
    const Utils::JsonList* list = member->AsList();
    if (list == nullptr) return std::nullopt;
    std::vector<T> values;
    values.reserve(list->size());
    for (const Utils::JsonValue& element : *list) {
        std::optional<T> value = HolderElement<T>::FromJson(element);
        if (!value) return std::nullopt;
        values.push_back(std::move(*value));
    }
    return values;
}

}  // namespace HolderJson

template <typename T>
struct ListSaveHolder {
    static constexpr const char* SAVED_LIST = "savedList";

    std::vector<T> savedList;

    std::optional<std::string> ToJson() const {
        const Utils::JsonList list = HolderJson::ToJsonList(savedList);
        return HolderJson::WriteRecord({{SAVED_LIST, &list}});
    }

    static std::optional<ListSaveHolder> FromJson(std::string_view text) {
        const std::optional<Utils::JsonTable> record = HolderJson::ReadRecord(text);
        if (!record) return std::nullopt;
        std::optional<std::vector<T>> list = HolderJson::FromMember<T>(*record, SAVED_LIST);
        if (!list) return std::nullopt;
        return ListSaveHolder{std::move(*list)};
    }
};

template <typename K, typename V>
struct TemplateDictionary {
    static constexpr const char* KEY = "key";
    static constexpr const char* VALUE = "value";

    std::vector<K> key;
    std::vector<V> value;

    std::optional<std::string> ToJson() const {
        const Utils::JsonList keys = HolderJson::ToJsonList(key);
        const Utils::JsonList values = HolderJson::ToJsonList(value);
        return HolderJson::WriteRecord({{KEY, &keys}, {VALUE, &values}});
    }

    static std::optional<TemplateDictionary> FromJson(std::string_view text) {
        const std::optional<Utils::JsonTable> record = HolderJson::ReadRecord(text);
        if (!record) return std::nullopt;
        std::optional<std::vector<K>> keys = HolderJson::FromMember<K>(*record, KEY);
        std::optional<std::vector<V>> values = HolderJson::FromMember<V>(*record, VALUE);
        if (!keys || !values) return std::nullopt;
        return TemplateDictionary{std::move(*keys), std::move(*values)};
    }
};

}  // namespace TBCore::SaveData
