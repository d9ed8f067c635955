#pragma once
// The engines of this module that exist right now. An engine address arriving in a message or a
// hook call is trusted only when it is listed here, and whoever holds an engine subscribes to hear
// when its processor withdraws it (terminate or destruction), so nothing touches a freed engine,
// whatever order the host releases objects in.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <unordered_set>
#include <vector>

#include "platform/Observable.h"

namespace kep {
class Engine;
}

namespace kep::vst3 {

class EngineRegistry {
public:
    using Listener = std::function<void(Engine* engine)>;

    // The module-wide registry.
    static EngineRegistry& shared();

    EngineRegistry() = default;
    EngineRegistry(const EngineRegistry&) = delete;
    EngineRegistry& operator=(const EngineRegistry&) = delete;

    void add(Engine* engine);
    // The processor stops offering the engine (terminate): holders are told and let go of it; the
    // engine stays valid for its processor until remove.
    void withdraw(Engine* engine);
    // The engine is about to be destroyed: holders are told, then it is forgotten.
    void remove(Engine* engine);

    // The engine at this address, or null when no live engine of this module is there.
    Engine* find(const void* address) const;
    bool contains(const void* address) const { return find(address) != nullptr; }

    // Told of every withdrawal and removal, on the thread that made it. Ends with the subscription.
    [[nodiscard]] platform::Subscription subscribe(Listener listener);

private:
    struct Entry {
        Listener listener;
        bool active = true;
    };
    void notify(Engine* engine);

    mutable std::mutex mutex_;
    std::unordered_set<const void*> engines_;
    std::vector<std::shared_ptr<Entry>> listeners_;
};

} // namespace kep::vst3
