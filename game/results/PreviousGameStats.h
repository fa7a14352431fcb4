// The outcome of the last results screen, read by the next start screen.
#pragma once

#include "gameplay/events/LevelCompleteStatus.h"

class PreviousGameStats {
public:
    PreviousGameStats() = delete;

    static void SetStatusOfLastGame(LevelCompleteStatus status) { s_statusOfLastGame = status; }
    static LevelCompleteStatus GetStatusOfLastGame() { return s_statusOfLastGame; }

    static inline LevelCompleteStatus s_statusOfLastGame = LevelCompleteStatus::LEVEL_FAIL;
};
