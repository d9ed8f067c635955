#pragma once
// A view's refresh run once on its run loop after the current work returns, however often it was
// asked for meanwhile. Store changes made by a view's own buttons arrive while those buttons run,
// so no button is reconfigured from inside its own callback. Without a run loop it runs at once.

#include <functional>
#include <memory>

namespace kep::platform {
class RunLoop;
}

namespace kep {

class DeferredRefresh {
public:
  explicit DeferredRefresh(std::function<void()> refresh) : refresh_(std::move(refresh)) {}
  DeferredRefresh(const DeferredRefresh&) = delete;
  DeferredRefresh& operator=(const DeferredRefresh&) = delete;

  void request(platform::RunLoop* loop);

private:
  std::function<void()> refresh_;
  bool pending_ = false;
  // Work still queued when its owner is gone finds this expired and does nothing.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace kep
