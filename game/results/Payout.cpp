/*
 * Routes payments through one process-wide state: an installed sink takes the amount and ends the
 * call, so the total and count grow only while there is none.
 */
#include "game/results/Payout.h"

#include <utility>

namespace {

struct State {
    Payout::Sink sink;
    int64_t total = 0;
    int payments = 0;
};

State& Current() {
    static State state;
    return state;
}

}  // namespace

void Payout::AddMoney(int64_t amount) {
    State& state = Current();
    if (state.sink) {
        state.sink(amount);
        return;
    }
    state.total += amount;
    ++state.payments;
}

void Payout::Install(Sink sink) { Current().sink = std::move(sink); }
int64_t Payout::Total() { return Current().total; }
int Payout::PaymentCount() { return Current().payments; }
