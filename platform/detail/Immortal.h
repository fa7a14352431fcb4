// Storage for process-wide state that is never destroyed, so worker threads
// and exit-time destructors that still log or touch the store find it alive.
#pragma once

namespace platform::detail {

template <typename T>
union Immortal {
public:
    constexpr Immortal() : m_value() {}
    Immortal(const Immortal&) = delete;
    Immortal& operator=(const Immortal&) = delete;
    ~Immortal() {}

    constexpr T& Get() noexcept { return m_value; }

private:
    T m_value;
};

}  // namespace platform::detail
