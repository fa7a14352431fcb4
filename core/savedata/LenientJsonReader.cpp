#include "core/savedata/LenientJsonReader.h"

#include <cstdint>
#include <limits>
#include <string>
#include <utility>

#include "core/utils/json/JsonSerializer.h"

namespace TBCore::SaveData {

namespace {

using Utils::JsonList;
using Utils::JsonSerializer;
using Utils::JsonTable;
using Utils::JsonValue;

// The words stand in the text as small integers. The text is decoded twice,
// once with each word's own code and once with 0 for all of them: a place
// where the two results differ held a word, and nothing the text itself
// holds can be mistaken for one.
enum NonFiniteCode : int32_t { NOT_A_WORD = 0, WORD_NAN = 1, WORD_INFINITY = 2, WORD_MINUS_INFINITY = 3 };

struct Rewrite {
    std::string coded;  // each word as its code
    std::string zeroed;  // each word as 0
    bool changed = false;
    bool hasWords = false;
};

bool IsNumberChar(char c) {
    return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == 'e' || c == 'E';
}

// A quoted text is copied as it stands, escapes included.
size_t CopyString(std::string_view text, size_t pos, Rewrite& out) {
    const size_t start = pos++;
    while (pos < text.size() && text[pos] != '"') pos += text[pos] == '\\' ? 2 : 1;
    pos = std::min(pos + 1, text.size());
    out.coded.append(text.substr(start, pos - start));
    out.zeroed.append(text.substr(start, pos - start));
    return pos;
}

// An exponent without a decimal point gets ".0" before the exponent, which
// makes the codec read the number as the float it is.
size_t CopyNumber(std::string_view text, size_t pos, Rewrite& out) {
    const size_t start = pos;
    while (pos < text.size() && IsNumberChar(text[pos])) ++pos;
    std::string number(text.substr(start, pos - start));
    const size_t exponent = number.find_first_of("eE");
    if (exponent != std::string::npos && exponent > 0 && number.find('.') == std::string::npos &&
        number[exponent - 1] >= '0' && number[exponent - 1] <= '9') {
        number.insert(exponent, ".0");
        out.changed = true;
    }
    out.coded += number;
    out.zeroed += number;
    return pos;
}

std::optional<std::pair<NonFiniteCode, size_t>> WordAt(std::string_view text, size_t pos) {
    const std::string_view rest = text.substr(pos);
    if (rest.starts_with("NaN")) return std::pair{WORD_NAN, size_t{3}};
    if (rest.starts_with("Infinity")) return std::pair{WORD_INFINITY, size_t{8}};
    if (rest.starts_with("-Infinity")) return std::pair{WORD_MINUS_INFINITY, size_t{9}};
    return std::nullopt;
}

Rewrite RewriteNumbers(std::string_view text) {
    Rewrite out;
    out.coded.reserve(text.size() + 16);
    out.zeroed.reserve(text.size() + 16);
    size_t pos = 0;
    while (pos < text.size()) {
        const char c = text[pos];
        if (c == '"') {
            pos = CopyString(text, pos, out);
        } else if (const auto word = WordAt(text, pos)) {
            out.coded += std::to_string(word->first);
            out.zeroed += '0';
            out.changed = out.hasWords = true;
            pos += word->second;
        } else if (c == '-' || (c >= '0' && c <= '9')) {
            pos = CopyNumber(text, pos, out);
        } else {
            out.coded += c;
            out.zeroed += c;
            ++pos;
        }
    }
    return out;
}

float NonFiniteFloat(int32_t code) {
    if (code == WORD_NAN) return std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    return code == WORD_INFINITY ? infinity : -infinity;
}

// Walks the two decodings side by side, turning each place where they
// differ back into its non-finite float.
bool RestoreWords(JsonValue& coded, const JsonValue& zeroed) {
    if (JsonTable* table = coded.AsTable()) {
        const JsonTable* other = zeroed.AsTable();
        if (other == nullptr || other->Size() != table->Size()) return false;
        for (const auto& [key, value] : *other) {
            JsonValue* mine = table->Find(key);
            if (mine == nullptr || !RestoreWords(*mine, value)) return false;
        }
        return true;
    }
    if (JsonList* list = coded.AsList()) {
        const JsonList* other = zeroed.AsList();
        if (other == nullptr || other->size() != list->size()) return false;
        for (size_t i = 0; i < list->size(); ++i) {
            if (!RestoreWords((*list)[i], (*other)[i])) return false;
        }
        return true;
    }
    if (coded == zeroed) return true;
    const int32_t* code = coded.AsInt32();
    if (code == nullptr || *code < WORD_NAN || *code > WORD_MINUS_INFINITY || zeroed != JsonValue(0)) return false;
    coded = JsonValue(NonFiniteFloat(*code));
    return true;
}

std::optional<JsonValue> DecodeStrict(std::string_view text) {
    bool success = false;
    JsonValue value = JsonSerializer::JsonDecode(text, success);
    if (!success) return std::nullopt;
    return value;
}

}  // namespace

std::optional<JsonValue> LenientJsonReader::Decode(std::string_view text) {
    if (std::optional<JsonValue> value = DecodeStrict(text)) return value;
    const Rewrite rewrite = RewriteNumbers(text);
    if (!rewrite.changed) return std::nullopt;
    std::optional<JsonValue> coded = DecodeStrict(rewrite.coded);
    if (!coded || !rewrite.hasWords) return coded;
    const std::optional<JsonValue> zeroed = DecodeStrict(rewrite.zeroed);
    if (!zeroed || !RestoreWords(*coded, *zeroed)) return std::nullopt;
    return coded;
}

}  // namespace TBCore::SaveData
