/*
 * Escapes text byte by byte into percent form and reads it back, where malformed input yields no
 * value at all instead of a partial text.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/web/UrlEscape.h"

namespace {

using platform::web::HexCase;
using platform::web::PercentEscape;
using platform::web::PercentUnescape;

TEST(UrlEscapeTest, EscapesEveryByteButTheUnreservedInTheAskedCase) {
    // The zero byte is appended as a char because a string built from a literal would end at it;
    // it must survive as %00.
    const std::string text = std::string("aZ09-._~ /+%\xC3\xA9") + '\0';
    EXPECT_EQ(PercentEscape(text, HexCase::Upper), "aZ09-._~%20%2F%2B%25%C3%A9%00");
    EXPECT_EQ(PercentEscape(text, HexCase::Lower), "aZ09-._~%20%2f%2b%25%c3%a9%00");
    EXPECT_EQ(PercentUnescape(PercentEscape(text, HexCase::Lower)), text);
}

TEST(UrlEscapeTest, UnescapesPlusAsSpaceAndRefusesBrokenEscapes) {
    struct Case {
        const char* text;
        std::optional<std::string> expected;
    };
    // Broken covers an escape cut short and a non-hex digit in either place.
    const Case cases[] = {
        {"a+b%2Bc", "a b+c"},
        {"%41%4a%4A", "AJJ"},
        {"", ""},
        {"%", std::nullopt},
        {"ab%4", std::nullopt},
        {"%G1", std::nullopt},
        {"%1-", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PercentUnescape(c.text), c.expected) << c.text;
    }
}

}  // namespace
