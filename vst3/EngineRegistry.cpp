/*
 * Holds a mutex-guarded set of engine addresses and a list of shared listener entries. Withdraw
 * and remove call listeners from a copy of the list with the lock released, checking each entry's
 * active flag just before its call, so an entry unsubscribed meanwhile is skipped; remove erases
 * the engine only after its listeners ran, so they can still look it up.
 */
#include "vst3/EngineRegistry.h"

#include <algorithm>

namespace kep::vst3 {

EngineRegistry& EngineRegistry::shared() {
    static EngineRegistry registry;
    return registry;
}

void EngineRegistry::add(Engine* engine) {
    if (engine == nullptr) return;
    std::lock_guard lock(mutex_);
    engines_.insert(engine);
}

void EngineRegistry::withdraw(Engine* engine) {
    if (contains(engine)) notify(engine);
}

void EngineRegistry::remove(Engine* engine) {
    if (!contains(engine)) return;
    notify(engine);
    std::lock_guard lock(mutex_);
    engines_.erase(engine);
}

// Only compares the address with the set and never reads through it, so any stale or made-up value
// can be checked.
Engine* EngineRegistry::find(const void* address) const {
    if (address == nullptr) return nullptr;
    std::lock_guard lock(mutex_);
    return engines_.count(address) != 0 ? static_cast<Engine*>(const_cast<void*>(address)) : nullptr;
}

platform::Subscription EngineRegistry::subscribe(Listener listener) {
    auto entry = std::make_shared<Entry>();
    entry->listener = std::move(listener);
    {
        std::lock_guard lock(mutex_);
        listeners_.push_back(entry);
    }
    // Holds the entry weakly, so ending a subscription a second time changes nothing.
    return platform::Subscription([this, weak = std::weak_ptr<Entry>(entry)] {
        std::lock_guard lock(mutex_);
        const std::shared_ptr<Entry> gone = weak.lock();
        if (!gone) return;
        gone->active = false;
        listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), gone), listeners_.end());
    });
}

void EngineRegistry::notify(Engine* engine) {
    // Listeners run without the lock: they unsubscribe and look engines up as they let go.
    std::vector<std::shared_ptr<Entry>> listeners;
    {
        std::lock_guard lock(mutex_);
        listeners = listeners_;
    }
    for (const auto& entry : listeners) {
        bool active = false;
        {
            std::lock_guard lock(mutex_);
            active = entry->active;
        }
        if (active) entry->listener(engine);
    }
}

} // namespace kep::vst3
