// Display names for computer-controlled opponents: two fixed lists, shuffled
// in place (repeatably with a seed) and picked in turn. Both picks advance
// one shared position. Main thread only.
#pragma once

#include <string>
#include <vector>

class RandomAINameManager {
public:
    static constexpr int NAME_COUNT = 255;
    static constexpr int RESTRICTED_NAME_COUNT = 270;

    RandomAINameManager() = delete;

    // A positive seed first seeds the engine's random source; the position
    // is kept.
    static void ShuffleList(int newSeed);
    // The name at the shared position, then the position moves on, back to
    // the start at the end of this list. A position left past the end by
    // the longer list reads from the start again.
    static std::string GetRandomName();
    static std::string GetRandomNameRestricted();

    static const std::vector<std::string>& NameList() { return State().names; }
    static const std::vector<std::string>& RestrictedNameList() { return State().restrictedNames; }
    static int CurrentIndex() { return State().currentIndex; }

private:
    struct Lists {
        int currentIndex = 0;
        std::vector<std::string> names;
        std::vector<std::string> restrictedNames;
    };

    // Made on first use.
    static Lists& State();
    static std::string Pick(const std::vector<std::string>& list);
};
