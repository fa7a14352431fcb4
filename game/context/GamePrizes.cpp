/*
 * Forwards the key question to the toolkit's static prize rules, holding no state.
 */
#include "game/context/GamePrizes.h"

#include "gameplay/prizes/PrizeManager.h"

bool GamePrizes::WillLevelGiveKey(int levelIndex) { return TBGameplay::PrizeManager::WillLevelGiveKey(levelIndex); }
