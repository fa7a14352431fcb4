// The experience table, authored as content: per level from level 0, the XP
// target that ends it and the reward announced when it is reached.
#pragma once

#include <vector>

namespace TBGameplay {

class ExpData {
public:
    struct LevelData {
        // A running total in accumulative mode, the XP within the level
        // otherwise.
        int nextLevelXP = 0;
        int reward = 0;
    };

    std::vector<LevelData> levelData;
};

}  // namespace TBGameplay
