// One launch of the game in a relaunched test process, against the local
// peer, and the small report it leaves for the parent test to read.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace testsupport {

using LaunchReport = std::map<std::string, int64_t>;

// One "key value" line per entry.
void WriteLaunchReport(const std::string& path, const LaunchReport& report);
// Empty when the file is missing (the launch died before writing it).
LaunchReport ReadLaunchReport(const std::string& path);

// Boots the game as the program does, on this data folder and this back end,
// with the network reachable.
void BootAgainstPeer(const std::string& root, const std::string& peerUrl);

}  // namespace testsupport
