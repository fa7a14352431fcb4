// Every test program starts on a data home of its own, so a test that boots
// services without choosing a folder still never touches the real home.
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "platform/storage/Files.h"

namespace {

std::string TempBase() {
    const char* tmp = std::getenv("TMPDIR");
    return tmp != nullptr && tmp[0] != '\0' ? tmp : "/tmp";
}

TEST(ProcessDataHome, DefaultDataRootIsAFreshTemporaryFolder) {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    ASSERT_NE(xdg, nullptr);
    const std::filesystem::path home(xdg);
    EXPECT_EQ(home.parent_path(), std::filesystem::path(TempBase()));
    EXPECT_TRUE(home.filename().string().starts_with("qh-home-"));
    EXPECT_TRUE(std::filesystem::is_directory(home));

    platform::Files::SetDataRoot("");
    EXPECT_EQ(platform::Files::DataRoot(), (home / platform::Files::APP_FOLDER).string());
    // Nothing from an earlier test process is there to read back.
    EXPECT_FALSE(std::filesystem::exists(home / platform::Files::APP_FOLDER));
}

}  // namespace
