// How a level ended, as the results screen hands it on when the player
// continues. The results screen's class names it as its nested
// LevelCompleteStatus.
#pragma once

enum class LevelCompleteStatus { LEVEL_FAIL = 0, LEVEL_COMPLETE = 1 };
