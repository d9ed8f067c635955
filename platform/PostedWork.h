#pragma once
// Work handed to a run loop from any thread and taken out in batches on the loop's thread.

#include <functional>
#include <mutex>
#include <vector>

namespace kep::platform {

class PostedWork {
public:
    void add(std::function<void()> work);
    // Everything added so far, in order; later additions wait for the next take.
    std::vector<std::function<void()>> take();
    bool empty() const;

private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> work_;
};

} // namespace kep::platform
