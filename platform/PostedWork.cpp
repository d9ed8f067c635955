/*
 * A mutex-guarded vector: add() appends from any thread, and take() swaps the whole vector out
 * under the lock so the work runs without holding it.
 */
#include "platform/PostedWork.h"

namespace kep::platform {

void PostedWork::add(std::function<void()> work) {
    std::lock_guard lock(mutex_);
    work_.push_back(std::move(work));
}

std::vector<std::function<void()>> PostedWork::take() {
    std::vector<std::function<void()>> batch;
    std::lock_guard lock(mutex_);
    batch.swap(work_);
    return batch;
}

bool PostedWork::empty() const {
    std::lock_guard lock(mutex_);
    return work_.empty();
}

} // namespace kep::platform
