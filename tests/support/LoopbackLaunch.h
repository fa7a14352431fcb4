// One launch of the game in a relaunched test process, against the local
// peer, and the small report it leaves for the parent test to read.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "tests/support/TestEngine.h"

namespace testsupport {

using LaunchReport = std::map<std::string, int64_t>;

// One "key value" line per entry.
void WriteLaunchReport(const std::string& path, const LaunchReport& report);
// Empty when the file is missing (the launch died before writing it).
LaunchReport ReadLaunchReport(const std::string& path);

// Boots the game as the program does, on this data folder and this back end,
// with the network reachable.
void BootAgainstPeer(const std::string& root, const std::string& peerUrl);

// A launch booted against the peer, whose frames are stepped against the wall
// clock while the peer answers from another process.
class PeerLaunch {
public:
    PeerLaunch(const std::string& root, const std::string& peerUrl) { BootAgainstPeer(root, peerUrl); }
    virtual ~PeerLaunch() = default;

    // Steps frames until the predicate holds or the limit passes.
    bool StepUntil(const std::function<bool()>& predicate, std::chrono::seconds limit = std::chrono::seconds(20));
    void Step(int frames) { m_engine.Step(frames); }

protected:
    // One frame of StepUntil.
    virtual void StepFrame() { m_engine.Step(); }

    TestEngine m_engine{0.05f};
};

}  // namespace testsupport
