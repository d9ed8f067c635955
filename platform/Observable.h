#pragma once
// Observed properties of the stores: observers hear of a write only when it changes the value,
// or, for request-like properties, of every write.

#include <concepts>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace kep::platform {

// Ends its subscription when destroyed.
class Subscription {
public:
    Subscription() = default;
    explicit Subscription(std::function<void()> cancel) : cancel_(std::move(cancel)) {}
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    Subscription(Subscription&& other) noexcept : cancel_(std::exchange(other.cancel_, nullptr)) {}
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            reset();
            cancel_ = std::exchange(other.cancel_, nullptr);
        }
        return *this;
    }
    ~Subscription() { reset(); }
    void reset() {
        if (auto cancel = std::exchange(cancel_, nullptr)) cancel();
    }

private:
    std::function<void()> cancel_;
};

// Observer list shared with subscriptions, so a subscription may outlive its property.
template <class... Args>
class Signal {
public:
    using Callback = std::function<void(Args...)>;

    Signal() : observers_(std::make_shared<Observers>()) {}
    // Observers still waiting in a round that is under way are not called once the signal is gone.
    ~Signal() { observers_->callbacks.clear(); }
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;

    [[nodiscard]] Subscription subscribe(Callback callback) {
        const uint64_t id = observers_->nextId++;
        observers_->callbacks.emplace(id, std::make_shared<Callback>(std::move(callback)));
        std::weak_ptr<Observers> weak = observers_;
        return Subscription([weak, id] {
            if (auto observers = weak.lock()) observers->callbacks.erase(id);
        });
    }

    // Observers added or removed during a notification take effect for the next one.
    // An observer may destroy the signal's owner; the list stays alive until the round ends.
    void emit(Args... args) const {
        const std::shared_ptr<Observers> observers = observers_;
        std::vector<std::pair<uint64_t, std::shared_ptr<Callback>>> current(observers->callbacks.begin(),
                                                                             observers->callbacks.end());
        for (auto& [id, callback] : current) {
            if (observers->callbacks.count(id)) (*callback)(args...);
        }
    }

    size_t observerCount() const { return observers_->callbacks.size(); }

private:
    struct Observers {
        uint64_t nextId = 1;
        std::map<uint64_t, std::shared_ptr<Callback>> callbacks;
    };
    std::shared_ptr<Observers> observers_;
};

enum class Notify { onChange, onEveryWrite };

template <class T>
class Observable {
public:
    explicit Observable(T initial = T{}, Notify notify = Notify::onChange)
        : value_(std::move(initial)), notify_(notify) {}

    const T& get() const { return value_; }
    const T& operator()() const { return value_; }

    // Returns whether observers were told.
    bool set(T value) {
        if (notify_ == Notify::onChange && equal(value_, value)) return false;
        value_ = std::move(value);
        changed_.emit(value_);
        return true;
    }

    [[nodiscard]] Subscription observe(std::function<void(const T&)> callback) {
        return changed_.subscribe(std::move(callback));
    }

private:
    // Values without == (requests holding closures) count as changed on every write.
    static bool equal(const T& a, const T& b) {
        if constexpr (std::equality_comparable<T>) return a == b;
        else return false;
    }

    T value_;
    Notify notify_;
    Signal<const T&> changed_;
};

} // namespace kep::platform
