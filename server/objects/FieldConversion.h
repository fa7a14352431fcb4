// Converts one decoded JSON value to the type of a server-object field. Each
// function stores into `out` and returns true when the value is of the
// field's kind or converts to it; otherwise `out` keeps its value.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/utils/json/JsonValue.h"

namespace TBServer::Requests {

// Booleans and free-form tables come only from a value of their own kind.
bool TryConvert(const TBCore::Utils::JsonValue& value, bool& out);
bool TryConvert(const TBCore::Utils::JsonValue& value, std::optional<TBCore::Utils::JsonTable>& out);

// Integers take integers that fit, floats rounded to the nearest integer
// (halves to even) when the result fits, and integer text.
bool TryConvert(const TBCore::Utils::JsonValue& value, int32_t& out);
bool TryConvert(const TBCore::Utils::JsonValue& value, int64_t& out);

// Floats take any number and numeric text; text beyond the float range is
// not taken.
bool TryConvert(const TBCore::Utils::JsonValue& value, float& out);

// Text takes text and the decimal text of any number.
bool TryConvert(const TBCore::Utils::JsonValue& value, std::optional<std::string>& out);

}  // namespace TBServer::Requests
