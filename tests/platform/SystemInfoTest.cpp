/*
 * Checks how a device identifier is derived from machine id text and how it can be overridden. Two
 * tests feed fixed text to the derivation alone; the last reads the identifier of the machine
 * running it, then replaces it.
 */
#include "platform/device/SystemInfo.h"

#include <gtest/gtest.h>

#include <string>

using platform::SystemInfo;

namespace {

// An empty string passes too, so callers check the length as well.
bool IsLowerHex(const std::string& text) {
    return text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

}  // namespace

TEST(SystemInfo, MachineIdIsHashedNeverShown) {
    const std::string machineId = "3d1219c7c4c5404aaa1f6d2a48adfda4";
    const std::string id = SystemInfo::DeviceIdFromMachineId(machineId + "\n");
    EXPECT_EQ(id.size(), 32u);
    EXPECT_TRUE(IsLowerHex(id));
    EXPECT_NE(id, machineId);
    EXPECT_EQ(id, SystemInfo::DeviceIdFromMachineId(machineId));
    EXPECT_NE(id, SystemInfo::DeviceIdFromMachineId("0d1219c7c4c5404aaa1f6d2a48adfda4"));
}

TEST(SystemInfo, NoMachineIdMeansNoIdentifier) {
    for (const char* contents : {"", " \n", "uninitialized\n"}) {
        EXPECT_EQ(SystemInfo::DeviceIdFromMachineId(contents), "n/a") << contents;
    }
}

TEST(SystemInfo, IdentifierIsStableAndCanBeReplaced) {
    const std::string first = SystemInfo::GetDeviceUniqueIdentifier();
    EXPECT_TRUE(first == "n/a" || (first.size() == 32 && IsLowerHex(first))) << first;
    EXPECT_EQ(SystemInfo::GetDeviceUniqueIdentifier(), first);
    // Replacing comes last, because the reads above need the machine's own value.
    SystemInfo::SetDeviceUniqueIdentifier("n/a");
    EXPECT_EQ(SystemInfo::GetDeviceUniqueIdentifier(), "n/a");
}
