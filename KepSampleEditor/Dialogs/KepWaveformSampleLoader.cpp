/*
 * Runs each decode on its own thread and posts the result to the run loop. There it reaches
 * `publish` only while the loader is alive and the task isn't cancelled. Each task carries shared
 * cancelled and finished flags. Finished threads are joined when the next load starts, and the
 * destructor cancels and joins the rest.
 */
#include "KepSampleEditor/Dialogs/KepWaveformSampleLoader.h"

#include "Shared/WavCodec.h"
#include "platform/RunLoop.h"

namespace kep {

KepWaveformSampleLoader::KepWaveformSampleLoader(platform::RunLoop& loop) : loop_(loop) {}

KepWaveformSampleLoader::~KepWaveformSampleLoader() {
  *alive_ = false;
  cancel();
  waitForWorkers();
}

std::pair<std::vector<float>, int> KepWaveformSampleLoader::decode(const std::optional<SampleBytes>& data) {
  if (!data) return {{}, 0};
  auto decoded = decodeWAV(data->span());
  if (!decoded) return {{}, 0};
  return {int16SamplesToFloat(decoded->samples), decoded->sampleRate};
}

void KepWaveformSampleLoader::start(std::optional<SampleBytes> data, std::string key, Publish publish) {
  cancel();
  // Reaps workers that have finished so tasks_ doesn't grow with every load; running ones stay
  // until a later call.
  joinFinished();
  Task task{{}, std::make_shared<std::atomic<bool>>(false), std::make_shared<std::atomic<bool>>(false)};
  std::weak_ptr<bool> alive = alive_;
  task.thread = std::thread([&loop = loop_, data = std::move(data), key = std::move(key), publish = std::move(publish),
                             cancelled = task.cancelled, finished = task.finished, alive]() mutable {
    auto decoded = decode(data);
    const int rate = decoded.second;
    if (!cancelled->load()) {
      auto shared = std::make_shared<const std::vector<float>>(std::move(decoded.first));
      loop.post([alive, cancelled, publish = std::move(publish), key = std::move(key), shared, rate] {
        // Checked again on the loop because cancel may come after the post.
        if (alive.expired() || !*alive.lock() || cancelled->load()) return;
        publish(key, shared, rate);
      });
    }
    // Set last, after the post, so joinFinished only joins a thread with no work left.
    finished->store(true);
  });
  tasks_.push_back(std::move(task));
}

void KepWaveformSampleLoader::cancel() {
  for (Task& task : tasks_) task.cancelled->store(true);
}

void KepWaveformSampleLoader::joinFinished() {
  for (auto it = tasks_.begin(); it != tasks_.end();) {
    if (it->finished->load()) {
      it->thread.join();
      it = tasks_.erase(it);
    } else {
      ++it;
    }
  }
}

void KepWaveformSampleLoader::waitForWorkers() {
  for (Task& task : tasks_) {
    if (task.thread.joinable()) task.thread.join();
  }
  tasks_.clear();
}

}  // namespace kep
