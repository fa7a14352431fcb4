// Where the results and reward buttons pay coins. Until the game's bank is
// wired in, payments are kept in a process-wide total; the bank installs its
// own sink with Install.
#pragma once

#include <cstdint>
#include <functional>

class Payout {
public:
    using Sink = std::function<void(int64_t)>;

    Payout() = delete;

    static void AddMoney(int64_t amount);
    // Null goes back to the total.
    static void Install(Sink sink);
    // What reached the built-in total.
    static int64_t Total();
    static int PaymentCount();
};
