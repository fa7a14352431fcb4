// quillhaven: boots the first scene with the game's content and runs the
// frame loop headless, at a fixed 1/60 s per frame, as fast as it can. It
// closes the way a phone closes an app: pause, then quit, which ends with the
// final flush of the player preferences.
#include <CLI/CLI.hpp>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "app/Autopilot.h"
#include "app/CommandLine.h"
#include "app/RunReport.h"
#include "content/RegisterContent.h"
#include "content/scenes/BootScene.h"
#include "core/startup/Bootstrap.h"
#include "core/utils/behaviours/Application.h"
#include "game/context/GameContextHolder.h"
#include "platform/ads/SimulatedAdMediationSdk.h"
#include "platform/frame/Engine.h"
#include "platform/storage/Files.h"
#include "platform/objects/GameObject.h"
#include "platform/frame/Log.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/device/Reachability.h"
#include "platform/objects/SceneManager.h"
#include "platform/storage/SecretStore.h"
#include "platform/web/Web.h"
#include "platform/frame/Time.h"
#include "server/server/AuthDetails.h"
#include "server/server/Server.h"

namespace {

constexpr float FRAME_TIME = 1.0f / 60.0f;
constexpr const char* LOG_FILE_NAME = "quillhaven.log";

// Set by SIGINT and SIGTERM; the loop ends at the next frame boundary.
volatile std::sig_atomic_t g_stopRequested = 0;

extern "C" void RequestStop(int /*signal*/) { g_stopRequested = 1; }

void InstallStopHandlers() {
    struct sigaction action {};
    action.sa_handler = RequestStop;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

// With a back end the device is online and the client talks to it; without
// one it is offline, as a phone with no connection, and nothing is sent.
void ChooseBackEnd(const std::optional<std::string>& backend) {
    if (!backend) {
        platform::Reachability::SetInternetReachability(platform::NetworkReachability::NotReachable);
        return;
    }
    TBServer::Server::Server::SetBaseAddresses(*backend, *backend);
    platform::Reachability::SetInternetReachability(platform::NetworkReachability::ReachableViaLocalAreaNetwork);
}

// Chooses the data root and makes sure it exists; false (reported) when it
// cannot be made.
bool PrepareDataRoot(const std::string& dataDir) {
    platform::Files::SetDataRoot(dataDir);
    std::error_code error;
    std::filesystem::create_directories(platform::Files::PersistentDataPath(), error);
    if (error || !std::filesystem::is_directory(platform::Files::PersistentDataPath())) {
        std::cerr << "quillhaven: cannot use the data folder " << platform::Files::DataRoot() << ": "
                  << (error ? error.message() : "not a folder") << "\n";
        return false;
    }
    return true;
}

std::string FileName(const std::string& path) { return std::filesystem::path(path).filename().string(); }

// Says once, in one line each, what opening the preferences found; answers
// whether they are on a file, so the run's saves last.
bool OpenPreferences() {
    using Result = platform::PlayerPrefs::FileOpening::Result;
    const std::string path = platform::PlayerPrefs::DefaultFilePath();
    const platform::PlayerPrefs::FileOpening opening = platform::PlayerPrefs::OpenFile(path);
    switch (opening.result) {
        case Result::Opened:
            return true;
        case Result::WentBack:
            platform::Log::Error("The saved game went back: " + FileName(path) + " holds " +
                                 std::to_string(opening.foundSaves) + " of the " +
                                 std::to_string(opening.confirmedSaves) +
                                 " saves it had confirmed (its side file was cut short or lost); "
                                 "the game goes on from the older save");
            return true;
        case Result::ReplacedDamaged:
            platform::Log::Error("The saved game was damaged (" + opening.reason + "); it is kept as " +
                                 FileName(opening.keptAs) + " and a new game starts");
            return true;
        case Result::Unusable:
            platform::Log::Error("The saved game cannot be opened (" + opening.reason +
                                 "); nothing this run plays will be saved");
            return false;
    }
    return false;
}

// A damaged secret store took the back end's signing key with it; the
// player it signed for can never be reached again, so the game signs up as
// a new one rather than having every request refused.
void OpenSecrets() {
    using Result = platform::SecretStore::FileOpening::Result;
    using TBServer::Server::AuthDetails;
    const platform::SecretStore::FileOpening opening =
        platform::SecretStore::OpenFile(platform::SecretStore::DefaultFilePath());
    if (opening.result == Result::Unusable) {
        platform::Log::Error("The secret store could not be read; this run keeps secrets in memory only");
        return;
    }
    if (opening.result != Result::ReplacedDamaged) return;
    const bool orphaned = platform::PlayerPrefs::HasKey(AuthDetails::AUTH_PLAYER_ID) &&
                          !platform::PlayerPrefs::HasKey(AuthDetails::AUTH_CREATION_KEY);
    if (orphaned) {
        platform::PlayerPrefs::DeleteKey(AuthDetails::AUTH_PLAYER_ID);
        platform::PlayerPrefs::Save();
    }
    platform::Log::Error("The secret store was damaged; it is kept as " + FileName(opening.keptAs) +
                         " and a new one starts" +
                         (orphaned ? "; the back-end key went with it, so the game signs up as a new player" : ""));
}

// Answers whether the preferences are on a file.
bool OpenStorage() {
    platform::Log::SetLogFile(platform::Files::PersistentDataPath() + "/" + LOG_FILE_NAME);
    const bool saving = OpenPreferences();
    OpenSecrets();
    return saving;
}

// Saves what is left and closes the preferences, so the main file alone
// holds the whole save; false (said) when the save is lost.
bool CloseStorage(bool saving) {
    // The background file writes sync alongside the store's last checkpoint.
    const bool closed = platform::PlayerPrefs::Close();
    platform::Files::FinishBackgroundWrites();
    if (saving && closed) return true;
    platform::Log::Error("The final save failed: the game of this run is not saved");
    return false;
}

void LogStartedServices() {
    const TBCore::Bootstrap* bootstrap = TBCore::Bootstrap::GetInstance();
    if (bootstrap == nullptr) {
        platform::Log::Error("Start-up did not run");
        return;
    }
    std::string line = "Start-up created:";
    for (const std::string& service : bootstrap->GetCreatedServices()) line += " " + service;
    platform::Log::Info(line);
}

// The context the game scene built, carried by the game root, which start-up
// keeps across scene loads.
std::shared_ptr<const GameContext> GameSceneContext() {
    std::vector<platform::Scene*> scenes = platform::SceneManager::GetLoadedScenes();
    scenes.push_back(&platform::SceneManager::GetDontDestroyOnLoadScene());
    for (const platform::Scene* scene : scenes) {
        for (platform::GameObject* root : scene->GetRootGameObjects()) {
            if (root->GetName() == Content::BootScene::GAME_ROOT_NAME) return GameContextHolder::Find(*root);
        }
    }
    return nullptr;
}

// The autopilot, when there is one, plays before each frame and ends the run
// once it has played its levels.
void RunFrames(const std::optional<int64_t>& frames, app::Autopilot* autopilot, app::RunReport& report) {
    for (int64_t frame = 0; !g_stopRequested && (!frames || frame < *frames); ++frame) {
        if (autopilot != nullptr) {
            if (autopilot->Finished()) break;
            autopilot->BeforeFrame();
        }
        platform::Engine::Step(FRAME_TIME);
        report.AfterFrame();
    }
}

// Standard error shows what the options ask for; the log file keeps Info
// and above either way, and Debug too when verbose.
void ChooseLogging(const app::Options& options, int argc, char** argv) {
    if (options.quiet) platform::Log::SetStderrLevel(platform::LogLevel::Error);
    if (options.verbose) platform::Log::SetMinimumLevel(platform::LogLevel::Debug);
    platform::Log::SetFileSizeLimit(options.logSizeLimit);
    std::string line = "quillhaven " + TBCore::Utils::Application::GetApplicationVersion() + " starts, process " +
                       std::to_string(::getpid()) + ":";
    for (int i = 1; i < argc; ++i) {
        const std::string_view word = argv[i];
        const bool address = word.find("://") != std::string_view::npos;
        line += " " + (address ? platform::Web::ShownAddress(word) : std::string(word));
    }
    platform::Log::SetRunLine(line);
}

int Run(const app::Options& options) {
    if (!PrepareDataRoot(options.dataDir)) return 1;
    // Before this run opens or writes anything in the folder.
    if (const std::optional<std::string> busy = platform::Files::LockDataFolder()) {
        std::cerr << "quillhaven: " << *busy << "; only one may run on it at a time\n";
        return 1;
    }
    const bool saving = OpenStorage();
    // Before this run writes any file.
    platform::Files::RemoveStaleTemporaryFiles();

    ChooseBackEnd(options.backend);
    platform::ads::AdMediationSdk::Set(std::make_shared<platform::ads::SimulatedAdMediationSdk>(options.adverts));
    RegisterContent();
    if (!platform::SceneManager::LoadScene(Content::BootScene::NAME)) return 1;
    LogStartedServices();

    std::optional<app::Autopilot> autopilot;
    if (options.autopilot) autopilot.emplace(options.levels, std::cout, GameSceneContext());
    app::RunReport report(std::cout, options.backend, platform::PlayerPrefs::DefaultFilePath(), GameSceneContext());
    RunFrames(options.frames, autopilot ? &*autopilot : nullptr, report);
    report.WriteEndLine();
    platform::Log::Info("Closing after " + std::to_string(platform::Time::frameCount()) + " frames");
    platform::Engine::Pause(true);
    platform::Engine::Quit();
    return CloseStorage(saving) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"quillhaven: the headless train game"};
    app::Options options;
    app::AddOptions(app, options);
    CLI11_PARSE(app, argc, argv);

    ChooseLogging(options, argc, argv);
    InstallStopHandlers();
    return Run(options);
}
