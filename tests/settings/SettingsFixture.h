// A settings manager over a real back-end client and the scripted
// transport: the queue's cache rules, freezing and answers are the real
// ones, and the clock is the fake one.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/facade/Brolvane.h"
#include "platform/frame/Clock.h"
#include "settings/gamesettings/GameSettingsEvents.h"
#include "settings/gamesettings/GameSettingsManager.h"
#include "tests/server/QueueFixture.h"
#include "tests/support/TestStorage.h"

namespace settingstest {

using TBGameSettings::GameSettings::GameSettings;
using TBGameSettings::GameSettings::GameSettingsEvents;
using TBGameSettings::GameSettings::GameSettingsManager;

// A settings answer: the document among the helper objects under
// "settings", as the back end sends it.
inline queuetest::JsonTable SettingsResources(queuetest::JsonTable document) {
    return queuetest::JsonTable{{"hits", queuetest::JsonTable{}},
                                {"order", queuetest::JsonList{}},
                                {"helper_objects", queuetest::JsonTable{{"settings", std::move(document)}}}};
}

inline queuetest::JsonTable Document(int64_t updatedOn, float friction = 0.5f, const char* gameID = "quillhaven") {
    return queuetest::JsonTable{{"gameID", gameID},
                                {"updated_on", updatedOn},
                                {"trainSettings", queuetest::JsonTable{{"friction", friction}}}};
}

inline platform::FakeWebTransport::Reply SettingsReply(queuetest::JsonTable document) {
    return queuetest::Ok(SettingsResources(std::move(document)));
}

class StartDocument : public GameSettingsManager::IDelegate {
public:
    std::shared_ptr<GameSettings> GetGameSettings() override { return document; }
    std::shared_ptr<GameSettings> document;
};

class SettingsTest : public queuetest::QueueTest {
protected:
    // The manager writes the cache file; keep it out of the home folder.
    testsupport::TempDataRoot m_dataRoot;

    SettingsTest() {
        testsupport::UseMemoryStorage();
        m_updated = GameSettingsEvents::GameSettingsUpdated.Subscribe([this] { ++m_updates; });
    }

    GameSettingsManager& StartManager(bool withPlayer = true, GameSettingsManager::IDelegate* del = nullptr) {
        Start(withPlayer);
        TBCore::Brolvane::InitialiseServerBrolvane(m_server, nullptr, nullptr);
        m_manager = std::make_shared<GameSettingsManager>();
        m_manager->Initialise(del);
        return *m_manager;
    }

    void Advance(int64_t millis) { platform::Clock::AdvanceFake(millis); }

    // Runs send passes until the manager has no request under way.
    bool Settle() {
        return Until([this] { return !m_manager->IsRequestSent(); });
    }

    std::shared_ptr<GameSettingsManager> m_manager;
    int m_updates = 0;

private:
    TBCore::Events::Subscription m_updated;
};

}  // namespace settingstest
