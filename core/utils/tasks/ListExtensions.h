// List helpers on the engine's random source: a random element, an in-place
// shuffle and an index check.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include "platform/frame/Random.h"

namespace TBCore::Utils {

class ListExtensions {
public:
    ListExtensions() = delete;

    // A uniformly drawn element; the default value of T (null for handles)
    // when the list is empty.
    template <class T>
    static T GetRandom(const std::vector<T>& list) {
        if (list.empty()) return T{};
        return list[DrawIndexBelow(list.size())];
    }

    // Each step swaps the last unplaced element with one strictly before it,
    // so every element leaves its place and the result is one cycle through
    // all positions (a, b always becomes b, a). Fewer than two elements stay.
    template <class T>
    static void Shuffle(std::vector<T>& list) {
        using std::swap;
        size_t n = list.size();
        while (n > 1) {
            --n;
            const size_t k = DrawIndexBelow(n);
            swap(list[k], list[n]);
        }
    }

    // False for a missing list.
    template <class T>
    static bool IsValidIndex(const std::vector<T>* list, int index) {
        return list != nullptr && IsValidIndex(*list, index);
    }
    template <class T>
    static bool IsValidIndex(const std::vector<T>& list, int index) {
        return index >= 0 && static_cast<size_t>(index) < list.size();
    }

private:
    // Uniform in [0, count); count must be positive.
    static size_t DrawIndexBelow(size_t count);
};

}  // namespace TBCore::Utils
