/*
 * Exercises the event type and the two static hubs that expose events to the rest of the program.
 * Subscribing hands back a token, and the callback stays subscribed while that token is held or
 * once it has been released; raising runs the callbacks in the order they were added. Several
 * cases record names in a log and compare the whole sequence, so order, count and omissions are
 * checked together. Hub events outlive a single test, so the tokens taken on them are locals that
 * drop their callbacks when the test ends.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/events/CoreEvents.h"
#include "core/events/Event.h"
#include "core/events/UIEvents.h"

namespace {

using TBCore::Events::CoreEvents;
using TBCore::Events::Event;
using TBCore::Events::Subscription;
using TBCore::Events::UIEvents;

// Records which callbacks ran, in order.
struct CallLog {
    std::vector<std::string> calls;
    // The callback keeps the address of this log, so the log must outlive each raise that can
    // reach it. The name is copied and may go.
    Event<>::Callback Named(std::string name) {
        return [this, name] { calls.push_back(name); };
    }
};

TEST(Events, RaisingWithoutSubscribersDoesNothing) {
    Event<int> event;
    event.Raise(3);
    EXPECT_EQ(event.SubscriberCount(), 0u);
    {
        // Leaving the block destroys the token and with it the entry, so the count is 0 again
        // without an explicit unsubscribe.
        Subscription token = event.Subscribe([](int) {});
        EXPECT_EQ(event.SubscriberCount(), 1u);
    }
    event.Raise(4);
    EXPECT_EQ(event.SubscriberCount(), 0u);

    // Nothing is expected after these calls: the test passes if each one returns.
    CoreEvents::SendSystemBackPressedEvent();
    CoreEvents::SendPopupShownEvent(nullptr);
    CoreEvents::SendPopupClosedEvent(nullptr);
    CoreEvents::SendHighPriorityOnApplicationPauseEvent(true);
    CoreEvents::SendLowPriorityOnApplicationPauseEvent(false);
    CoreEvents::SendHighPriorityOnApplicationQuitEvent();
    CoreEvents::SendLowPriorityOnApplicationQuitEvent();
    CoreEvents::SendNewPlayRecordedEvent();
    UIEvents::SendPopUpShownEvent(1);
    UIEvents::SendPopUpClosedEvent(0);
    UIEvents::SendSubscriptionOpenedEvent();
    UIEvents::SendSubscriptionClosedEvent();
}

TEST(Events, SameCallbackTwiceIsCalledTwiceUntilOneTokenGoes) {
    Event<> event;
    CallLog log;
    auto callback = log.Named("a");
    // Entries are told apart by token, not by callback, so dropping the second token takes the
    // calls from 2 to 1 and leaves the first entry alone.
    Subscription first = event.Subscribe(callback);
    Subscription second = event.Subscribe(callback);
    event.Raise();
    EXPECT_EQ(log.calls.size(), 2u);

    second.Unsubscribe();
    log.calls.clear();
    event.Raise();
    EXPECT_EQ(log.calls.size(), 1u);
}

TEST(Events, UnsubscribeRemovesOnlyItsOwnEntryAndKeepsOrder) {
    Event<> event;
    CallLog log;
    Subscription a = event.Subscribe(log.Named("a"));
    Subscription b = event.Subscribe(log.Named("b"));
    Subscription c = event.Subscribe(log.Named("c"));
    b.Unsubscribe();
    b.Unsubscribe();  // a second call is harmless
    event.Raise();
    EXPECT_EQ(log.calls, (std::vector<std::string>{"a", "c"}));
}

TEST(Events, SelfUnsubscribeDuringRaiseFinishesThatRaiseOnly) {
    Event<> event;
    CallLog log;
    // Declared ahead of its subscription because the lambda below needs a token to refer to; it is
    // filled once Subscribe has returned.
    Subscription self;
    Subscription before = event.Subscribe(log.Named("before"));
    self = event.Subscribe([&] {
        self.Unsubscribe();
        // Uses a capture after the unsubscribe, so the callable has to survive the removal of its
        // own entry until it returns.
        log.calls.push_back("self, after unsubscribing");
    });
    Subscription after = event.Subscribe(log.Named("after"));

    event.Raise();
    EXPECT_EQ(log.calls, (std::vector<std::string>{"before", "self, after unsubscribing", "after"}));
    log.calls.clear();
    event.Raise();
    EXPECT_EQ(log.calls, (std::vector<std::string>{"before", "after"}));
}

TEST(Events, ChangesDuringRaiseTakeEffectFromTheNextRaise) {
    Event<> event;
    CallLog log;
    Subscription late;
    Subscription removed;
    Subscription adder = event.Subscribe([&] {
        // On the second raise the token is already active, so the entry is left as it is instead
        // of being replaced.
        if (!late.IsActive()) late = event.Subscribe(log.Named("late"));
        removed.Unsubscribe();
        log.calls.push_back("adder");
    });
    removed = event.Subscribe(log.Named("removed"));

    // A raise works on the entries present when it began: "removed" still runs although its token
    // has just been dropped, and "late" waits for the next raise.
    event.Raise();
    EXPECT_EQ(log.calls, (std::vector<std::string>{"adder", "removed"}));
    log.calls.clear();
    event.Raise();
    EXPECT_EQ(log.calls, (std::vector<std::string>{"adder", "late"}));
}

TEST(Events, TokenLifetime) {
    Event<> event;
    CallLog log;
    {
        Subscription dropped = event.Subscribe(log.Named("dropped"));
    }
    Subscription moved = event.Subscribe(log.Named("moved"));
    Subscription target = std::move(moved);
    // Moving hands the entry over without adding one: the source reads inactive and "moved" is
    // called once.
    EXPECT_FALSE(moved.IsActive());
    EXPECT_TRUE(target.IsActive());

    Subscription replaced = event.Subscribe(log.Named("replaced"));
    // The new subscription is made first, then the assignment drops the entry the token held
    // before, so "replaced" is missing from the result.
    replaced = event.Subscribe(log.Named("replacement"));

    Subscription released = event.Subscribe(log.Named("released"));
    // Releasing gives up the token but keeps the entry: the callback still runs, yet this token
    // can no longer remove it.
    released.Release();
    EXPECT_FALSE(released.IsActive());

    event.Raise();
    EXPECT_EQ(log.calls, (std::vector<std::string>{"moved", "replacement", "released"}));
}

TEST(Events, EmptyCallbackIsNotSubscribed) {
    Event<int> event;
    Subscription token = event.Subscribe(nullptr);
    EXPECT_FALSE(token.IsActive());
    EXPECT_EQ(event.SubscriberCount(), 0u);
    event.Raise(1);
}

TEST(Events, TokenMayOutliveItsEvent) {
    Subscription token;
    {
        Event<int> event;
        // The event dies at the end of this block while the token still refers to it; the later
        // unsubscribe has to cope with that.
        token = event.Subscribe([](int) {});
    }
    token.Unsubscribe();
    EXPECT_FALSE(token.IsActive());
}

TEST(Events, ConcurrentSubscribersLoseNothing) {
    constexpr int kThreads = 4;
    constexpr int kPerThread = 100;
    Event<> event;
    std::atomic<int> calls{0};
    // One vector per thread, sized up front, so each thread writes to its own element and the test
    // adds no race of its own.
    std::vector<std::vector<Subscription>> kept(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // The thread number is captured by value because the loop goes on changing it while the
        // thread runs.
        threads.emplace_back([&, t] {
            for (int i = 0; i < kPerThread; ++i) {
                kept[t].push_back(event.Subscribe([&] { ++calls; }));
                // A second one leaves at once, racing the other threads' changes.
                Subscription shortLived = event.Subscribe([&] { calls += 1000000; });
            }
        });
    }
    for (auto& thread : threads) thread.join();

    EXPECT_EQ(event.SubscriberCount(), static_cast<size_t>(kThreads * kPerThread));
    event.Raise();
    // Expects 4 * 100 = 400. A short-lived entry left behind would add 1,000,000, which cannot be
    // mistaken for a lost or doubled kept one.
    EXPECT_EQ(calls.load(), kThreads * kPerThread);
}

TEST(Events, HubsPassTheirArguments) {
    std::vector<int> counts;
    Subscription shown = UIEvents::PopUpShown.Subscribe([&](int x) { counts.push_back(x); });
    // Negated and shifted so the two callbacks leave different marks: 0 becomes -100, where
    // negation alone would leave 0.
    Subscription closed = UIEvents::PopUpClosed.Subscribe([&](int x) { counts.push_back(-x - 100); });
    UIEvents::SendPopUpShownEvent(1);
    UIEvents::SendPopUpClosedEvent(0);
    EXPECT_EQ(counts, (std::vector<int>{1, -100}));

    std::vector<bool> pauses;
    Subscription high = CoreEvents::highPriorityOnApplicationPause.Subscribe([&](bool p) { pauses.push_back(p); });
    // Stores the opposite of the flag, so the same true sent to both events reads true from the
    // first and false from the second.
    Subscription low = CoreEvents::lowPriorityOnApplicationPause.Subscribe([&](bool p) { pauses.push_back(!p); });
    CoreEvents::SendHighPriorityOnApplicationPauseEvent(true);
    CoreEvents::SendLowPriorityOnApplicationPauseEvent(true);
    EXPECT_EQ(pauses, (std::vector<bool>{true, false}));

    // Serves as an address to compare and nothing else. It does not point at a pop-up, so a
    // callback must not dereference it.
    auto* const marker = reinterpret_cast<TBCore::UI::PopUpBase*>(&counts);
    TBCore::UI::PopUpBase* seen = nullptr;
    Subscription popup = CoreEvents::PopupClosed.Subscribe([&](TBCore::UI::PopUpBase* p) { seen = p; });
    CoreEvents::SendPopupClosedEvent(marker);
    EXPECT_EQ(seen, marker);
}

}  // namespace
