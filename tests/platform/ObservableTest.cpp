/*
 * Tests Observable<T> and Signal: when a write calls observers, how long a Subscription token
 * keeps one registered, and what happens when an observer subscribes, unsubscribes or destroys the
 * property during a notification. Each check drives set or emit and records what the observers
 * saw.
 */
#include "platform/Observable.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kep::platform {
namespace {

TEST(Observable, NotifiesOnlyOnChangeOrOnEveryWrite) {
    Observable<int> onChange(1);
    Observable<int> everyWrite(1, Notify::onEveryWrite);
    std::vector<int> seenChange, seenEvery;
    auto s1 = onChange.observe([&](const int& v) { seenChange.push_back(v); });
    auto s2 = everyWrite.observe([&](const int& v) { seenEvery.push_back(v); });
    // Both start at 1, so the first write of 1 changes nothing: onChange sees 2 and 3 only,
    // skipping both repeats, while everyWrite sees all four.
    for (int v : {1, 2, 2, 3}) {
        onChange.set(v);
        everyWrite.set(v);
    }
    EXPECT_EQ(seenChange, (std::vector<int>{2, 3}));
    EXPECT_EQ(seenEvery, (std::vector<int>{1, 2, 2, 3}));
    // set returns whether the value changed: 3 is already held, 4 is new.
    EXPECT_FALSE(onChange.set(3));
    EXPECT_TRUE(onChange.set(4));
    EXPECT_EQ(onChange.get(), 4);
    EXPECT_EQ(onChange(), 4);

    // A type without == counts as changed on every write.
    Observable<std::function<void()>> request;
    int requests = 0;
    auto s3 = request.observe([&](const auto&) { ++requests; });
    request.set(nullptr);
    request.set(nullptr);
    EXPECT_EQ(requests, 2);
}

TEST(Observable, SubscriptionsEndWithTheirToken) {
    Observable<std::string> name("a");
    int calls = 0;
    {
        auto subscription = name.observe([&](const std::string&) { ++calls; });
        name.set("b");
        // The moved-to token keeps the registration, so "c" is still seen; leaving the block ends
        // it, leaving two calls, for "b" and "c".
        Subscription moved = std::move(subscription);
        name.set("c");
    }
    name.set("d");
    EXPECT_EQ(calls, 2);

    // A token that outlives its property does nothing when it ends.
    std::optional<Subscription> late;
    {
        Observable<int> shortLived;
        late.emplace(shortLived.observe([](const int&) {}));
    }
    late.reset();
}

TEST(Observable, ObserversChangingDuringANotification) {
    Observable<int> value(0);
    std::vector<std::string> log;
    Subscription added, second;
    bool didAdd = false;
    auto first = value.observe([&](const int& v) {
        log.push_back("first " + std::to_string(v));
        second.reset();  // removed during the round: not called in it
        // didAdd makes the observer subscribe only once; the new observer is not called in the
        // round that added it, only from set(2) on, after first.
        if (!std::exchange(didAdd, true)) added = value.observe([&](const int& w) { log.push_back("added " + std::to_string(w)); });
    });
    second = value.observe([&](const int& v) { log.push_back("second " + std::to_string(v)); });
    value.set(1);
    EXPECT_EQ(log, (std::vector<std::string>{"first 1"}));
    value.set(2);
    EXPECT_EQ(log, (std::vector<std::string>{"first 1", "first 2", "added 2"}));
}

TEST(Observable, AnObserverMayDestroyTheProperty) {
    auto owner = std::make_unique<Observable<int>>(0);
    int laterCalls = 0;
    auto first = owner->observe([&](const int&) { owner.reset(); });
    auto later = owner->observe([&](const int&) { ++laterCalls; });
    owner->set(1);
    EXPECT_EQ(owner, nullptr);
    EXPECT_EQ(laterCalls, 0);  // the property and its value are gone
}

TEST(Signal, EmitsToEveryObserver) {
    Signal<int, const std::string&> signal;
    std::vector<std::string> got;
    auto a = signal.subscribe([&](int n, const std::string& s) { got.push_back(s + std::to_string(n)); });
    auto b = signal.subscribe([&](int n, const std::string& s) { got.push_back(std::to_string(n) + s); });
    EXPECT_EQ(signal.observerCount(), 2u);
    // emit calls observers in subscription order, a then b.
    signal.emit(7, "x");
    EXPECT_EQ(got, (std::vector<std::string>{"x7", "7x"}));
    a.reset();
    EXPECT_EQ(signal.observerCount(), 1u);
}

} // namespace
} // namespace kep::platform
