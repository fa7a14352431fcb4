// Prize keys: whether a level awards one. Without the game's prizes no
// level does.
#pragma once

class Prizes {
public:
    virtual ~Prizes() = default;

    virtual bool WillLevelGiveKey(int levelIndex) {
        (void)levelIndex;
        return false;
    }
};
