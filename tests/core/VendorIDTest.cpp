/*
 * Checks how VendorID::get makes an id: the MD5 of the device identifier if there is one,
 * otherwise a prefix and the MD5 of the time followed by a random value. Identifier, clock and
 * random state are global to the process, so each test sets those it depends on before asking.
 */
#include "core/utils/device/VendorID.h"

#include <gtest/gtest.h>

#include <charconv>

#include "core/utils/hashes/Encryption.h"
#include "platform/frame/Clock.h"
#include "platform/frame/Random.h"
#include "platform/device/SystemInfo.h"

using TBCore::Utils::Encryption;
using TBCore::Utils::VendorID;

// These run without a published core access, the "no save store" case:
// nothing is saved, so each call makes a new id.

TEST(VendorID, DeviceWithAnIdentifierGetsItsMd5) {
    platform::SystemInfo::SetDeviceUniqueIdentifier("device-123");
    const std::string id = VendorID::get();
    EXPECT_EQ(id, Encryption::CalculateMD5Hash("device-123"));
    EXPECT_EQ(id.size(), 32u);
}

TEST(VendorID, DeviceWithoutIdentifierGetsPrefixAndMd5OfTimeAndRandom) {
    // This text counts as having no identifier.
    platform::SystemInfo::SetDeviceUniqueIdentifier("n/a");
    platform::Clock::SetFake(1700000000123);
    platform::Random::InitState(42);
    const float random = platform::Random::Value();
    char text[32];
    const auto written = std::to_chars(text, text + sizeof text, random);

    // Seeding with 42 again makes get draw the value already drawn above.
    platform::Random::InitState(42);
    const std::string id = VendorID::get();
    EXPECT_EQ(id, "com.plomwick.velmora:" +
                      Encryption::CalculateMD5Hash("1700000000123" + std::string(text, written.ptr)));
}

TEST(VendorID, WithoutASaveStoreEveryCallMakesANewId) {
    platform::SystemInfo::SetDeviceUniqueIdentifier("n/a");
    platform::Clock::SetFake(5000);
    platform::Random::InitState(7);
    // The clock stands still, so only the next random value separates the two ids.
    const std::string first = VendorID::get();
    const std::string second = VendorID::get();
    EXPECT_NE(first, second);
    EXPECT_TRUE(first.starts_with(VendorID::GENERATED_PREFIX));
    EXPECT_EQ(first.size(), std::string(VendorID::GENERATED_PREFIX).size() + 32);
}
