// A scene singleton holding an ordered list of values that answers "the
// value for position n" with a chosen wrap past the end (over the whole list,
// over its last few entries, or stopping at the last entry), and keeps a
// current position in the save store or in a plain player preference.
// C is the deriving class itself.
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/tamble/Tamble.h"
#include "core/utils/behaviours/MonoSingleton.h"
#include "core/utils/tasks/ListExtensions.h"
#include "platform/storage/PlayerPrefs.h"

namespace TBGameplay {

template <class C, class T>
class Accessor : public TBCore::Utils::MonoSingleton<C> {
public:
    // Stores that list itself, shared with the caller.
    void SetList(std::shared_ptr<std::vector<T>> list) { m_list = std::move(list); }
    // Stores a copy.
    void SetList(const std::vector<T>& values) { m_list = std::make_shared<std::vector<T>>(values); }
    void Add(const std::vector<T>& values) {
        for (const T& value : values) Add(value);
    }
    void Add(const T& value) { MutableList().push_back(value); }
    void Remove(const std::vector<T>& values) {
        for (const T& value : values) Remove(value);
    }
    void Remove(const T& value) {
        if (!m_list) return;
        const auto found = std::find(m_list->begin(), m_list->end(), value);
        if (found != m_list->end()) m_list->erase(found);
    }
    T GetRandom() const { return m_list ? TBCore::Utils::ListExtensions::GetRandom(*m_list) : T{}; }
    const std::shared_ptr<std::vector<T>>& GetList() const { return m_list; }

    // The default value of T for an empty list. While looping a negative
    // position gives the first entry; without looping callers keep the
    // position inside the list (or past its end with m_clamp).
    T Get(int index) const {
        const int count = m_list ? static_cast<int>(m_list->size()) : 0;
        if (count == 0) return T{};
        if (m_loop) {
            if (m_loopLastX == -1) index %= count;
            // A repeat of 0 or below -1 never steps back: clamping below
            // leaves the last entry.
            if (m_loopLastX >= 1) {
                while (index > count - 1) index -= m_loopLastX;
            }
            index = std::clamp(index, 0, count - 1);
        } else if (m_clamp) {
            index = std::min(index, count - 1);
        }
        if (index < 0 || index >= count) return T{};
        return (*m_list)[static_cast<size_t>(index)];
    }

    int GetIndex(int defaultValue) const {
        if (m_useBuckets) return Tamble::GetInt(m_saveKey, defaultValue, m_saveSubKey);
        return platform::PlayerPrefs::GetInt(m_saveKey + m_saveSubKey, defaultValue);
    }
    void SetIndex(int value) {
        if (m_useBuckets) {
            Tamble::SetInt(m_saveKey, value, m_saveSubKey);
        } else {
            platform::PlayerPrefs::SetInt(m_saveKey + m_saveSubKey, value);
        }
    }
    void IncrementIndex(int increment) { SetIndex(GetIndex(0) + increment); }
    T GetCurrent() const { return Get(GetIndex(0)); }

    // Fills the save location from the three hooks; an override calls it.
    void Init() override {
        m_saveKey = SetIndexSaveKey();
        m_saveSubKey = SetIndexSaveSubKey();
        m_useBuckets = UseBuckets();
    }
    virtual std::string SetIndexSaveKey() { return ""; }
    virtual std::string SetIndexSaveSubKey() { return ""; }
    virtual bool UseBuckets() { return false; }

    bool m_clamp = false;
    bool m_loop = true;
    int m_loopLastX = -1;

protected:
    Accessor() = default;
    Accessor(const Accessor& other)
        : TBCore::Utils::MonoSingleton<C>(other),
          m_clamp(other.m_clamp),
          m_loop(other.m_loop),
          m_loopLastX(other.m_loopLastX) {}

    std::vector<T>& MutableList() {
        if (!m_list) m_list = std::make_shared<std::vector<T>>();
        return *m_list;
    }

    std::shared_ptr<std::vector<T>> m_list;
    std::string m_saveKey;
    std::string m_saveSubKey;
    bool m_useBuckets = false;
};

}  // namespace TBGameplay
