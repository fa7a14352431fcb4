/*
 * Boots the game against a peer address, steps its frames until a condition holds, and carries
 * integer results between processes through a text file. PeerLaunch constructs its engine member
 * before its constructor body calls the boot function here.
 */
#include "tests/support/LoopbackLaunch.h"

#include <gtest/gtest.h>

#include <fstream>
#include <thread>

#include "content/RegisterContent.h"
#include "content/scenes/BootScene.h"
#include "platform/device/Reachability.h"
#include "platform/objects/GameObject.h"
#include "platform/objects/SceneManager.h"
#include "platform/storage/Files.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/storage/SecretStore.h"
#include "server/server/Server.h"

namespace testsupport {

void WriteLaunchReport(const std::string& path, const LaunchReport& report) {
    std::ofstream out(path);
    for (const auto& [key, value] : report) out << key << " " << value << "\n";
}

LaunchReport ReadLaunchReport(const std::string& path) {
    LaunchReport report;
    std::ifstream in(path);
    std::string key;
    // Reading stops at the first entry that is not a word followed by an integer, so a key must
    // not contain spaces.
    int64_t value = 0;
    while (in >> key >> value) report[key] = value;
    return report;
}

void BootAgainstPeer(const std::string& root, const std::string& peerUrl) {
    platform::Files::SetDataRoot(root);
    // EXPECT records a failure and lets the boot carry on, so one launch can report several.
    EXPECT_TRUE(platform::PlayerPrefs::UseFile(platform::PlayerPrefs::DefaultFilePath()));
    EXPECT_TRUE(platform::SecretStore::UseFile(platform::SecretStore::DefaultFilePath()));
    platform::Reachability::SetInternetReachability(platform::NetworkReachability::ReachableViaLocalAreaNetwork);
    TBServer::Server::Server::SetBaseAddresses(peerUrl, peerUrl);
    RegisterContent();
    EXPECT_TRUE(platform::SceneManager::LoadScene(Content::BootScene::NAME));
}

bool PeerLaunch::StepUntil(const std::function<bool()>& predicate, std::chrono::seconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        if (predicate()) return true;
        StepFrame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // One last check, because the final step may have met the condition just as the deadline
    // passed.
    return predicate();
}

}  // namespace testsupport
