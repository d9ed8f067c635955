#pragma once

#include "Shared/SampleBytes.h"

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace kep::platform {
class RunLoop;
}

namespace kep {

// Decodes a slot's WAV bytes for the waveform editor on a worker thread and hands the samples
// (as floats) and the rate to `publish` on the run loop. Starting a load cancels the one before;
// a cancelled load publishes nothing. Destroying the loader cancels and waits for its workers,
// which only decode bytes they own and post the result.
class KepWaveformSampleLoader {
public:
  using Publish = std::function<void(const std::string& key, std::shared_ptr<const std::vector<float>> samples, int rate)>;

  explicit KepWaveformSampleLoader(platform::RunLoop& loop);
  ~KepWaveformSampleLoader();
  KepWaveformSampleLoader(const KepWaveformSampleLoader&) = delete;
  KepWaveformSampleLoader& operator=(const KepWaveformSampleLoader&) = delete;

  void start(std::optional<SampleBytes> data, std::string key, Publish publish);
  void cancel();
  bool hasTask() const { return !tasks_.empty() && !tasks_.back().cancelled->load(); }
  // Waits until every worker has finished (tests; their results are then waiting on the loop).
  void waitForWorkers();

  // The decoding itself: samples and rate, or nothing and 0 for data that is not mono 16-bit PCM.
  static std::pair<std::vector<float>, int> decode(const std::optional<SampleBytes>& data);

private:
  struct Task {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> cancelled;
    std::shared_ptr<std::atomic<bool>> finished;
  };
  void joinFinished();

  platform::RunLoop& loop_;
  std::vector<Task> tasks_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace kep
