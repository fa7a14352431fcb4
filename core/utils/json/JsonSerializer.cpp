/*
 * Turns JSON text into values and values back into text by driving a JsonReader or a JsonWriter
 * made afresh for each call. The decode overloads funnel into the string_view form with a success
 * flag; those taking a pointer first turn null into a null value and a failure.
 */
#include "core/utils/json/JsonSerializer.h"

#include "core/utils/json/JsonReader.h"
#include "core/utils/json/JsonWriter.h"

namespace TBCore::Utils {

JsonValue JsonSerializer::JsonDecode(std::string_view text) {
    bool success = false;
    return JsonDecode(text, success);
}

JsonValue JsonSerializer::JsonDecode(std::string_view text, bool& success) {
    JsonReader reader(text);
    JsonValue value = reader.ParseValue();
    // Asked only after ParseValue, since the reader starts out as successful and clears its flag
    // while reading.
    success = reader.Succeeded();
    return value;
}

JsonValue JsonSerializer::JsonDecode(const std::string* text) {
    bool success = false;
    return JsonDecode(text, success);
}

JsonValue JsonSerializer::JsonDecode(const std::string* text, bool& success) {
    if (text == nullptr) {
        success = false;
        return JsonValue();
    }
    return JsonDecode(std::string_view(*text), success);
}

JsonValue JsonSerializer::JsonDecode(const JsonText* text) {
    bool success = false;
    return JsonDecode(text, success);
}

JsonValue JsonSerializer::JsonDecode(const JsonText* text, bool& success) {
    if (text == nullptr) {
        success = false;
        return JsonValue();
    }
    return JsonDecode(text->view(), success);
}

std::optional<std::string> JsonSerializer::JsonEncode(const JsonValue& value) {
    JsonWriter writer;
    // On failure the partly written text is dropped with the writer.
    if (!writer.WriteValue(value)) return std::nullopt;
    return writer.TakeText();
}

}  // namespace TBCore::Utils
