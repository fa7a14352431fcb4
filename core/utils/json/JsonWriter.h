// The encoding half of JsonSerializer. Internal to the codec.
#pragma once

#include <string>
#include <string_view>

#include "core/utils/json/JsonValue.h"

namespace TBCore::Utils {

class JsonWriter {
public:
    JsonWriter();
    ~JsonWriter();
    JsonWriter(const JsonWriter&) = delete;
    JsonWriter& operator=(const JsonWriter&) = delete;

    // Appends the value; false when some part of it cannot be written.
    bool WriteValue(const JsonValue& value);
    std::string TakeText();

    // General notation with at most 15 significant digits, as stored files
    // expect: 5, -0.25, 0.0001, 1E+15, 1E-05, NaN, Infinity, -Infinity.
    static void AppendNumber(std::string& out, double value);

private:
    bool WriteTable(const JsonTable& table);
    bool WriteList(const JsonList& list);
    void WriteString(std::string_view text);
    void WriteInteger(int64_t value);
    void WriteDouble(double value);
    void WriteText(std::string_view text);

    // Room for `count` more characters at the end of the text; the caller
    // moves m_length past what it wrote.
    char* Room(size_t count) {
        if (m_out.size() - m_length < count) Grow(count);
        return m_out.data() + m_length;
    }
    void Grow(size_t count);

    // Grown ahead of the writing; only the first m_length characters are
    // text. Borrowed from the thread when it is free, so a long text is
    // written without growing a fresh buffer step by step.
    std::string m_out;
    size_t m_length = 0;
    int m_depth = 0;
    bool m_borrowed = false;
};

}  // namespace TBCore::Utils
