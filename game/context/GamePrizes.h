// The game's prize keys: the toolkit's prize rules.
#pragma once

#include "game/context/Prizes.h"

class GamePrizes : public Prizes {
public:
    bool WillLevelGiveKey(int levelIndex) override;
};
