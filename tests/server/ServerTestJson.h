// Decoded answer tables from JSON text, for the server tests.
#pragma once

#include <string_view>

#include <gtest/gtest.h>

#include "core/utils/json/JSON.h"
#include "tests/core/JsonPrinting.h"

namespace servertest {

inline TBCore::Utils::JsonTable Table(std::string_view text) {
    bool success = false;
    TBCore::Utils::JsonValue value = JSON::JsonDecode(text, success);
    EXPECT_TRUE(success && value.IsTable()) << text;
    const TBCore::Utils::JsonTable* table = value.AsTable();
    return table != nullptr ? *table : TBCore::Utils::JsonTable{};
}

}  // namespace servertest
