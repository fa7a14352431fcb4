// The envelope's usual form is read in one pass; every body must decode as
// the general reading (the outer object, then its "response" text) decodes it.
#include <gtest/gtest.h>

#include <string>

#include "core/utils/json/JSON.h"
#include "server/server/AnswerEnvelope.h"

using TBCore::Utils::JsonTable;
using TBCore::Utils::JsonValue;
using TBServer::Server::AnswerEnvelope;

namespace {

// The general reading, step by step.
AnswerEnvelope Reference(const std::string& body) {
    // Every early return below hands back this untouched envelope unless a form was set, so all
    // unusable bodies compare equal.
    AnswerEnvelope envelope;
    bool success = false;
    const JsonValue outer = JSON::JsonDecode(body, success);
    if (!success || !outer.IsTable()) return envelope;
    // This check comes before the response is looked at: a body with both keys is a failure,
    // whatever its response holds.
    if (outer.AsTable()->Contains("message")) {
        envelope.form = AnswerEnvelope::Form::Failure;
        return envelope;
    }
    const JsonValue* response = outer.Find("response");
    if (response == nullptr || !response->IsString()) return envelope;
    // The first decoding has removed the outer escapes, so the string is itself JSON and is
    // decoded a second time.
    const JsonValue inner = JSON::JsonDecode(*response->AsString(), success);
    if (!success || !inner.IsTable()) return envelope;
    envelope.form = AnswerEnvelope::Form::Answer;
    envelope.inner = *inner.AsTable();
    return envelope;
}

struct BodyCase {
    const char* name;
    std::string body;
};

TEST(AnswerEnvelopeTest, EveryBodyDecodesAsTheGeneralReadingDoes) {
    // The quotes are escaped because the text is pasted between the quotes of an outer JSON
    // string. It is a raw literal, so the backslashes reach the decoder as written.
    const std::string inner = R"({\"status\": {\"code\": 200, \"message\": \"OK\"}, \"time\": 5, )"
                              R"(\"resources\": {\"hits\": {}, \"order\": []}})";
    // Long enough for the block-wise reading, with every kind of escape and
    // character beyond ASCII falling at every place of a block.
    std::string longText;
    // Each round is 26 bytes of escapes and text behind a run of 0 to 18 letters, so the escapes
    // keep shifting their offset. The two bytes of the accented letter stand outside the raw
    // literals, where \x would not be read as an escape.
    for (int i = 0; i < 64; ++i) {
        longText += std::string(static_cast<size_t>(i % 19), 'a') + R"(\\\" \\\\ \/ Caf)" "\xC3\xA9" R"( \\n \\t)";
    }
    // The literal with \xFF is split before the b, since b is a hex digit and would be drawn into
    // the escape.
    const BodyCase kCases[] = {
        {"usual", R"({"response":")" + inner + R"("})"},
        {"long", R"({"response":"{\"t\": \")" + longText + R"(\"}"})"},
        {"long, cut in a character", R"({"response":"{\"t\": \")" + longText + "\xC3\xA9\xC3" + longText + R"("})"},
        {"long, an unknown escape", R"({"response":")" + longText + R"(\q)" + longText + R"("})"},
        {"blanks around every part", " \n{ \"response\" :\t\"" + inner + "\" \r\n} "},
        {"what follows the object is ignored", R"({"response":")" + inner + R"("} trailing)"},
        {"every short escape", R"({"response":"{\"t\": \"q\\\" s\\\\ /\\/ \\b\\f\\n\\r\\t\"}"})"},
        {"escaped unicode", R"({"response":"{\"t\": \"\\u00e9 \\ud83d\\ude00\"}"})"},
        {"unicode escape of the outer text", R"({"response":"{\"t\": 1\u007d"})"},
        {"an unknown escape", R"({"response":"{\"t\": \"a\\qb\"}\q"})"},
        {"UTF-8 in the text", "{\"response\":\"{\\\"t\\\": \\\"Caf\xC3\xA9 \xF0\x9F\x98\x80\\\"}\"}"},
        {"a byte that is no UTF-8", "{\"response\":\"{\\\"t\\\": \\\"a\xFF" "b\\\"}\"}"},
        {"a cut UTF-8 sequence", "{\"response\":\"{\\\"t\\\": \\\"a\xC3\\\"}\"}"},
        {"control characters kept", "{\"response\":\"{\\\"t\\\": \\\"a\tb\x01\\\"}\"}"},
        {"a message after the response", R"({"response":")" + inner + R"(", "message": "x"})"},
        {"a second response", R"({"response":"{}", "response":")" + inner + R"("})"},
        {"another key first", R"({"other": 1, "response":")" + inner + R"("})"},
        {"the response never ends", R"({"response":")" + inner},
        {"no closing brace", R"({"response":")" + inner + R"(")"},
        {"an escape at the very end", R"({"response":"{}\)"},
        {"the inner text is no object", R"({"response":"[1, 2]"})"},
        {"the inner text is damaged", R"({"response":"{\"a\": "})"},
        {"the response is no text", R"({"response": {"a": 1}})"},
        {"empty", ""},
    };
    // Two default envelopes would also compare equal, so this makes sure that the long body really
    // decodes. The index means the row named "long": keep it second, or change the index with it.
    EXPECT_EQ(Reference(kCases[1].body).form, AnswerEnvelope::Form::Answer);
    for (const BodyCase& c : kCases) {
        const AnswerEnvelope expected = Reference(c.body);
        // Form and inner table are both compared, so a fast reading that gives up too early shows,
        // and so does one that accepts a body the general reading refuses.
        const AnswerEnvelope decoded = AnswerEnvelope::Decode(c.body);
        EXPECT_EQ(decoded.form, expected.form) << c.name;
        EXPECT_EQ(decoded.inner, expected.inner) << c.name;
    }
}

// The reading must not merely agree with itself: the usual form's inner
// answer comes out as written.
TEST(AnswerEnvelopeTest, TheUsualFormGivesTheInnerAnswer) {
    const AnswerEnvelope decoded = AnswerEnvelope::Decode(
        R"({"response":"{\"status\": {\"code\": 201}, \"time\": 7, \"resources\": {\"t\": \"a\\\"b\\\\c\\n\"}}"})");
    ASSERT_EQ(decoded.form, AnswerEnvelope::Form::Answer);
    EXPECT_EQ(AnswerEnvelope::StatusCode(decoded.inner), 201);
    EXPECT_EQ(AnswerEnvelope::ServerTime(decoded.inner), 7);
    const JsonTable* resources = AnswerEnvelope::Resources(decoded.inner);
    // An assertion, because the pointer is dereferenced on the next line.
    ASSERT_NE(resources, nullptr);
    // Two layers of escapes come off: a\\\"b\\\\c\\n in the body is a\"b\\c\n in the inner JSON,
    // and that reads as a, a quote, b, a backslash, c and a line break.
    EXPECT_EQ(*resources, (JsonTable{{"t", "a\"b\\c\n"}}));
}

}  // namespace
