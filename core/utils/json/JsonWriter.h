// The encoding half of JsonSerializer. Internal to the codec.
#pragma once

#include <string>
#include <string_view>

#include "core/utils/json/JsonValue.h"

namespace TBCore::Utils {

class JsonWriter {
public:
    JsonWriter();

    // Appends the value; false when some part of it cannot be written.
    bool WriteValue(const JsonValue& value);
    std::string TakeText() { return std::move(m_out); }

    // General notation with at most 15 significant digits, as stored files
    // expect: 5, -0.25, 0.0001, 1E+15, 1E-05, NaN, Infinity, -Infinity.
    static void AppendNumber(std::string& out, double value);

private:
    bool WriteTable(const JsonTable& table);
    bool WriteList(const JsonList& list);
    void WriteString(std::string_view text);
    void WriteInteger(int64_t value);

    std::string m_out;
    int m_depth = 0;
};

}  // namespace TBCore::Utils
