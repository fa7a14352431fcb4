// The system's link opener hands on web, mail and store links only.
#include "platform/device/SystemUrl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/LogCapture.h"

namespace {

using platform::SystemUrl;

// The flag is expected both as the verdict of IsAllowed and as the return value of OpenURL.
struct UrlCase {
    const char* url;
    bool opens;
};

const UrlCase kCases[] = {
    {"https://quillhaven.example/privacy", true},
    {"http://quillhaven.example", true},
    {"HTTPS://Quillhaven.example/Terms?x=1#top", true},
    {"mailto:support@quillhaven.example?subject=Hi%20there", true},
    {"market://details?id=com.quillhaven.game", true},
    {"file:///data/data/com.quillhaven.game/shared_prefs", false},
    {"intent://scan/#Intent;scheme=zxing;end", false},
    {"javascript:alert(1)", false},
    {"content://contacts/people/1", false},
    {"tel:+441234567890", false},
    {"quillhaven.example/privacy", false},
    {"/etc/passwd", false},
    {"", false},
    {"https://", false},
    {"https:///path-without-host", false},
    {"https:example.com", false},
    {"mailto:", false},
    {"https://quillhaven.example/a b", false},
    {"https://quillhaven.example/\nLocation: evil", false},
    {" https://quillhaven.example", false},
    {"1http://quillhaven.example", false},
};

TEST(SystemUrl, OpensOnlyWebMailAndStoreLinks) {
    // Capturing starts before the loop, since the refusals are logged inside it.
    testsupport::LogCapture log;
    std::vector<std::string> expectOpened;
    for (const UrlCase& c : kCases) {
        EXPECT_EQ(SystemUrl::IsAllowed(c.url), c.opens) << c.url;
        EXPECT_EQ(SystemUrl::OpenURL(c.url), c.opens) << c.url;
        if (c.opens) expectOpened.emplace_back(c.url);
    }
    EXPECT_EQ(SystemUrl::GetOpened(), expectOpened);
    // A refusal must name the address it turned down, not merely return false.
    EXPECT_TRUE(log.Contains("javascript:alert(1)"));
}

}  // namespace
