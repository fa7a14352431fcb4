#include "app/RunReport.h"

#include <utility>

#include "core/facade/Brolvane.h"
#include "core/facade/CoreAccess.h"
#include "core/facade/ServerAccess.h"
#include "core/stats/UseStatsManager.h"
#include "game/context/GameContext.h"
#include "gameplay/bank/SimpleBank.h"
#include "gameplay/events/GameplayEvents.h"
#include "gameplay/offline/OfflineEarningsPopUp.h"
#include "platform/frame/Log.h"
#include "platform/web/Web.h"
#include "server/events/ServerEvents.h"

namespace app {
namespace {

int64_t Bank() {
    const TBGameplay::SimpleBank* bank = TBGameplay::SimpleBank::Instance();
    return bank != nullptr ? bank->Money() : 0;
}

// The first start-up on a data folder counts boot 1; a folder whose saves
// were lost starts counting again.
bool IsFirstBoot() {
    const TBCore::Brolvane::CoreAccess* core = TBCore::Brolvane::Core();
    if (core == nullptr || core->GetUseStats() == nullptr) return true;
    return core->GetUseStats()->GetNumberOfBoots() <= 1;
}

std::string PlayerID() {
    const TBCore::Brolvane::ServerAccess* server = TBCore::Brolvane::Server();
    if (server == nullptr) return {};
    return server->GetPlayerID().value_or(std::string());
}

}  // namespace

RunReport::RunReport(std::ostream& out, std::optional<std::string> backend, std::string savePath,
                     std::shared_ptr<const GameContext> context)
    : m_out(out),
      m_backend(std::move(backend)),
      m_savePath(std::move(savePath)),
      m_start(ReadStart(context != nullptr ? *context : GameContext::Defaults())) {
    using TBServer::Events::ServerEvents;
    m_newPlayer = ServerEvents::NewPlayer.Subscribe([this](const auto&) { OnPlayer(Player::Created); });
    m_gotPlayer = ServerEvents::GotPlayer.Subscribe([this](const auto&) { OnPlayer(Player::Reused); });
    m_playerFailed = ServerEvents::PlayerFailed.Subscribe(
        [this](const TBCore::Utils::JsonTable& failure) { OnPlayerFailed(failure); });
    // A level's line follows its end, so the start line, due by then, comes
    // before it.
    m_levelComplete = GameplayEvents::GameComplete.Subscribe([this](LevelCompleteStatus status) {
        WriteStartLine();
        if (status == LevelCompleteStatus::LEVEL_COMPLETE) ++m_won;
        else ++m_lost;
    });
    m_earningsPaid = TBGameplay::OfflineEarningsPopUp::EarningsPaid.Subscribe(
        [this](int64_t coins) { OnEarningsPaid(coins); });
}

void RunReport::AfterFrame() {
    if (m_startWritten) return;
    if (m_backend && m_player == Player::Unknown) {
        const bool waited = ++m_framesWaited >= PLAYER_WAIT_FRAMES &&
                            std::chrono::steady_clock::now() - m_waitStart >= PLAYER_WAIT_TIME;
        if (!waited) return;
    }
    WriteStartLine();
}

void RunReport::WriteEndLine() {
    WriteStartLine();
    const int played = m_won + m_lost;
    m_out << "end: " << played << (played == 1 ? " level" : " levels") << " played (" << m_won << " won, " << m_lost
          << " lost), bank " << Bank() << ", save in " << m_savePath << std::endl;
}

void RunReport::OnPlayer(Player status) {
    if (m_player != Player::Unknown) return;
    m_player = status;
    LogLateAnswer();
}

// No answer at all (a lost connection, a time-out) means the back end could
// not be reached; any answer that is not the player is a refusal.
void RunReport::OnPlayerFailed(const TBCore::Utils::JsonTable& failure) {
    if (m_player != Player::Unknown) return;
    const TBCore::Utils::JsonValue* codeValue = failure.Find("code");
    const int64_t code = codeValue != nullptr ? codeValue->ToInt64().value_or(0) : 0;
    m_player = code <= 0 ? Player::Unreachable : Player::Refused;
    m_failure = std::to_string(code);
    const TBCore::Utils::JsonValue* status = failure.Find("status");
    if (status != nullptr && status->AsString() != nullptr && !status->AsString()->empty()) {
        // The back end's text, on one line.
        std::string text = *status->AsString();
        for (char& c : text) {
            if (static_cast<unsigned char>(c) < ' ') c = ' ';
        }
        m_failure += " " + text;
    }
    LogLateAnswer();
}

// What the start line could not wait for goes to the log.
void RunReport::LogLateAnswer() const {
    if (m_startWritten) platform::Log::Info("Back end, after the start line: " + PlayerText());
}

void RunReport::OnEarningsPaid(int64_t coins) {
    WriteStartLine();
    m_out << "coins earned while away: " << coins << ", bank " << Bank() << std::endl;
}

// Read when the start-up has loaded the saves and before the first frame,
// so before any level is played or upgrade bought.
RunReport::Start RunReport::ReadStart(const GameContext& game) {
    Start start;
    start.newGame = IsFirstBoot();
    // Levels are shown from 1.
    start.level = game.GetLevel().CurrentLevelNum() + 1;
    start.bank = Bank();
    return start;
}

void RunReport::WriteStartLine() {
    if (m_startWritten) return;
    m_startWritten = true;
    m_out << "start: ";
    if (m_start.newGame) m_out << "new game";
    else m_out << "continuing at level " << m_start.level << " with bank " << m_start.bank;
    if (!m_backend) m_out << ", offline" << std::endl;
    else m_out << ", online with " << platform::Web::ShownAddress(*m_backend) << ", " << PlayerText() << std::endl;
}

std::string RunReport::PlayerText() const {
    switch (m_player) {
        case Player::Created: return "player " + PlayerID() + " created";
        case Player::Reused: return "player " + PlayerID() + " reused";
        case Player::Refused: return "player refused (" + m_failure + ")";
        case Player::Unreachable: return "back end unreachable (" + m_failure + ")";
        case Player::Unknown: break;
    }
    return "back end unreachable so far (no answer yet)";
}

}  // namespace app
