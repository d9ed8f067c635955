/*
 * Coalesces refresh requests: runs refresh_ at once without a loop, otherwise posts one call until
 * that call runs.
 */
#include "KepSampleEditor/SequencerDialogs/DeferredRefresh.h"

#include "platform/RunLoop.h"

namespace kep {

void DeferredRefresh::request(platform::RunLoop* loop) {
  if (!loop) {
    refresh_();
    return;
  }
  if (pending_) return;
  pending_ = true;
  loop->post([this, alive = std::weak_ptr<bool>(alive_)] {
    if (!alive.lock()) return;
    pending_ = false;
    refresh_();
  });
}

} // namespace kep
