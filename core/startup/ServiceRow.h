// One service of the start-up, as a row of its table: the class's name, the
// step that makes it, the access object it is published in, its place in the
// list of services start-up holds, and where the relays tell it of suspend,
// pause, the end of a pause and quit. The start-up sequence, publishing, the
// names list and the relays are all read off the rows (ServiceTable.h).
//
// A row is written against the start-up component's field that holds the
// service, which also gives the row its class:
//     Row<&Bootstrap::m_server>()
//         .MadeIn("InitServer", [](Bootstrap& boot) { ... })
//         .PublishedIn(kServerAccess)
//         .Listed(10)
//         .OnPause<&Server::DoOnApplicationPause>(5)
//         .OnQuit<&Server::DoOnApplicationQuit>(4)
#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string_view>
#include <type_traits>

#include "platform/objects/Ref.h"

namespace TBCore {

class Bootstrap;

namespace StartUp {

struct ServiceTable;

using BootstrapStep = void (*)(Bootstrap&);
using RelayTell = void (*)(Bootstrap&, bool flag);

// A slot of the facade: the access object's name and how start-up publishes
// it from the services it holds.
struct FacadeSlot {
    const char* name = nullptr;  // none: not on the facade
    BootstrapStep publish = nullptr;
};

// A service's place in one relay. The observer hears the service's class
// name, a dot and the call's name.
struct RelayCall {
    int position = 0;  // 1 is told first; 0: not told
    const char* name = nullptr;
    RelayTell tell = nullptr;
    bool onlyGoingAway = false;  // told when the app goes to the background, not when it returns
};

// A later step that starts a service made earlier.
struct StartCall {
    const char* after = nullptr;  // the start-up step it follows
    const char* step = nullptr;
    BootstrapStep start = nullptr;
};

struct ServiceRow {
    const char* typeName = nullptr;
    bool (*isHeld)(const Bootstrap&) = nullptr;
    // Consecutive rows of one step are made in one guarded step; rows with
    // a sub-step are made in guarded sub-steps of it, and the step then
    // publishes in a sub-step of its own.
    const char* step = nullptr;
    const char* subStep = nullptr;
    BootstrapStep make = nullptr;  // none: not made yet, its slot is published empty
    FacadeSlot slot;
    int listed = 0;  // place in the list of services start-up holds, from 1
    RelayCall suspend;  // before the core hub's events, on pause and on quit
    RelayCall pause;
    // After every component's pause callback, not only the start-up's, so
    // what they changed is seen (the save).
    RelayCall afterPause;
    RelayCall quit;
    // After the quit relay and its low-priority event, so what the services
    // changed while quitting (analytics parking or clearing records) is kept.
    RelayCall afterQuit;
    StartCall start;
};

namespace detail {

template <class Holder>
struct HeldService;
template <class T>
struct HeldService<std::shared_ptr<T> Bootstrap::*> {
    using type = T;
};
template <class T>
struct HeldService<platform::Ref<T> Bootstrap::*> {
    using type = T;
};

template <auto Holder>
bool IsHeld(const Bootstrap& boot) {
    return static_cast<bool>(boot.*Holder);
}

// Calls the service with the relay's flag when the call takes one.
template <auto Holder, auto Call>
void Tell(Bootstrap& boot, bool flag) {
    auto& service = *(boot.*Holder);
    if constexpr (std::is_invocable_v<decltype(Call), decltype(service), bool>) {
        std::invoke(Call, service, flag);
    } else {
        std::invoke(Call, service);
    }
}

template <auto Holder, auto Call>
void Start(Bootstrap& boot) {
    std::invoke(Call, *(boot.*Holder));
}

}  // namespace detail

// Step and call names compare by their text; none equals only none.
constexpr bool SameName(const char* a, const char* b) {
    if (a == nullptr || b == nullptr) return a == b;
    return std::string_view(a) == std::string_view(b);
}

// Builds the row of the service held in `Holder`.
template <auto Holder>
class Row {
public:
    using Service = typename detail::HeldService<decltype(Holder)>::type;

    constexpr Row() : Row(Service::kTypeName) {}
    // For a service whose class is only declared so far.
    constexpr explicit Row(const char* typeName) {
        m_row.typeName = typeName;
        m_row.isHeld = &detail::IsHeld<Holder>;
    }

    constexpr Row MadeIn(const char* step, BootstrapStep make = nullptr) const {
        Row row = *this;
        row.m_row.step = step;
        row.m_row.make = make;
        return row;
    }
    constexpr Row MadeIn(const char* step, const char* subStep, BootstrapStep make) const {
        Row row = MadeIn(step, make);
        row.m_row.subStep = subStep;
        return row;
    }
    constexpr Row PublishedIn(const FacadeSlot& slot) const {
        Row row = *this;
        row.m_row.slot = slot;
        return row;
    }
    constexpr Row Listed(int place) const {
        Row row = *this;
        row.m_row.listed = place;
        return row;
    }
    template <auto Call>
    constexpr Row OnSuspend(int position, const char* name = "AppSuspendHasBegun") const {
        Row row = *this;
        row.m_row.suspend = {position, name, &detail::Tell<Holder, Call>};
        return row;
    }
    template <auto Call>
    constexpr Row OnPause(int position, const char* name = "DoOnApplicationPause") const {
        Row row = *this;
        row.m_row.pause = {position, name, &detail::Tell<Holder, Call>};
        return row;
    }
    // After every component's pause callbacks, only when the app goes to the background.
    template <auto Call>
    constexpr Row AfterGoingAway(int position, const char* name) const {
        Row row = *this;
        row.m_row.afterPause = {position, name, &detail::Tell<Holder, Call>, true};
        return row;
    }
    template <auto Call>
    constexpr Row OnQuit(int position, const char* name = "DoOnApplicationQuit") const {
        Row row = *this;
        row.m_row.quit = {position, name, &detail::Tell<Holder, Call>};
        return row;
    }
    template <auto Call>
    constexpr Row AfterQuit(int position, const char* name) const {
        Row row = *this;
        row.m_row.afterQuit = {position, name, &detail::Tell<Holder, Call>};
        return row;
    }
    template <auto Call>
    constexpr Row StartedAfter(const char* afterStep, const char* step) const {
        Row row = *this;
        row.m_row.start = {afterStep, step, &detail::Start<Holder, Call>};
        return row;
    }

    constexpr operator ServiceRow() const { return m_row; }

private:
    ServiceRow m_row;
};

// The rules the table keeps, checked where it is written.

// Every row has its own place in the list, and the places run from 1 without gaps.
constexpr bool ListedOnceEach(std::span<const ServiceRow> rows) {
    for (size_t place = 1; place <= rows.size(); ++place) {
        size_t found = 0;
        for (const ServiceRow& row : rows) found += static_cast<size_t>(row.listed) == place ? 1 : 0;
        if (found != 1) return false;
    }
    return true;
}

// The calls of one relay have positions 1, 2, 3... each held by one row.
constexpr bool RelayPositionsInOrder(std::span<const ServiceRow> rows, RelayCall ServiceRow::*relay) {
    int told = 0;
    for (const ServiceRow& row : rows) told += (row.*relay).position > 0 ? 1 : 0;
    for (int position = 1; position <= told; ++position) {
        int found = 0;
        for (const ServiceRow& row : rows) found += (row.*relay).position == position ? 1 : 0;
        if (found != 1) return false;
    }
    return true;
}

// Every row names its step; a step's rows sit together, all with sub-steps
// or none, and a sub-step's rows sit together inside it.
constexpr bool StepsTogether(std::span<const ServiceRow> rows) {
    for (const ServiceRow& row : rows) {
        if (row.step == nullptr) return false;
    }
    for (size_t j = 1; j < rows.size(); ++j) {
        const ServiceRow& row = rows[j];
        const bool newStep = !SameName(row.step, rows[j - 1].step);
        const bool newSubStep = newStep || !SameName(row.subStep, rows[j - 1].subStep);
        if (!newStep && (row.subStep == nullptr) != (rows[j - 1].subStep == nullptr)) return false;
        for (size_t i = 0; i < j; ++i) {
            const bool sameStep = SameName(rows[i].step, row.step);
            if (newStep && sameStep) return false;
            if (newSubStep && row.subStep != nullptr && sameStep && SameName(rows[i].subStep, row.subStep)) {
                return false;
            }
        }
    }
    return true;
}

// A facade slot is published by the one step that makes its services.
constexpr bool SlotsInOneStep(std::span<const ServiceRow> rows) {
    for (const ServiceRow& first : rows) {
        for (const ServiceRow& other : rows) {
            const bool sameSlot = first.slot.name != nullptr && SameName(first.slot.name, other.slot.name);
            if (sameSlot && !SameName(first.step, other.step)) return false;
        }
    }
    return true;
}

// A later start follows a step of the table.
constexpr bool StartsFollowSteps(std::span<const ServiceRow> rows) {
    for (const ServiceRow& row : rows) {
        if (row.start.step == nullptr) continue;
        bool found = false;
        for (const ServiceRow& other : rows) found = found || SameName(other.step, row.start.after);
        if (!found) return false;
    }
    return true;
}

}  // namespace StartUp
}  // namespace TBCore
