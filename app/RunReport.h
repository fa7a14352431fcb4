// Tells the player what the run does, on the program's output beside the
// autopilot's level lines: where the game starts (a new game, or the level
// and bank it continues from; offline, or with which back end and player),
// each payment of coins earned while away, and at the end the levels played,
// won and lost, the bank and where the save is.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "core/events/Event.h"
#include "core/utils/json/JsonValue.h"

class GameContext;

namespace app {

class RunReport {
public:
    // How long the start line waits for the back end to say whether it
    // knows the player before it says it is unreachable so far: this many
    // frames, and at least this long in real time, since a run goes much
    // faster than the network may answer.
    static constexpr int PLAYER_WAIT_FRAMES = 300;
    static constexpr std::chrono::seconds PLAYER_WAIT_TIME{3};

    // Made once start-up has run. `backend` is the back end's address, none
    // when the run is offline; `savePath` is where the preferences are kept.
    RunReport(std::ostream& out, std::optional<std::string> backend, std::string savePath,
              std::shared_ptr<const GameContext> context);

    // After each frame: the start line, at once when offline; online once
    // the player is known or the wait is over.
    void AfterFrame();
    // Writes the start line if it is still due, then the end line.
    void WriteEndLine();

private:
    enum class Player { Unknown, Created, Reused, Refused, Unreachable };
    struct Start {
        bool newGame = true;
        int level = 1;
        int64_t bank = 0;
    };

    void OnPlayer(Player status);
    void OnPlayerFailed(const TBCore::Utils::JsonTable& failure);
    void LogLateAnswer() const;
    void OnEarningsPaid(int64_t coins);
    static Start ReadStart(const GameContext& game);
    void WriteStartLine();
    std::string PlayerText() const;

    std::ostream& m_out;
    std::optional<std::string> m_backend;
    std::string m_savePath;
    Start m_start;
    bool m_startWritten = false;
    int m_framesWaited = 0;
    std::chrono::steady_clock::time_point m_waitStart = std::chrono::steady_clock::now();
    Player m_player = Player::Unknown;
    std::string m_failure;
    int m_won = 0;
    int m_lost = 0;

    TBCore::Events::Subscription m_newPlayer;
    TBCore::Events::Subscription m_gotPlayer;
    TBCore::Events::Subscription m_playerFailed;
    TBCore::Events::Subscription m_levelComplete;
    TBCore::Events::Subscription m_earningsPaid;
};

}  // namespace app
