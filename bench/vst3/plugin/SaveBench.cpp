// What a save costs the host's thread on the project of six 30-second samples (about 23 MB), as the
// processor's getState writes it into a host's stream:
//   - with no editor open and nothing changed since the project was restored;
//   - with no editor open after the host changed a slot's parameter: the first save after a
//     restore reads where the document states its settings, later ones reuse that;
//   - with the sampler window open, which hands over its document.
// Beside each: the most resident memory the save added over what the process held before it.
//
//   SaveBench [--rounds N]
//
// Buffers of a megabyte or more come fresh from the system in every save (the heap keeps none
// warm), so every figure includes touching their pages for the first time.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <malloc.h>

#include "bench/vst3/plugin/ProcessMemory.h"
#include "engine/Engine.h"
#include "KepSampleEditor/KepVst3EditorBridge/KepVst3EditorHolder.h"
#include "platform/ManualRunLoop.h"
#include "platform/UserDefaults.h"
#include "tools/demo-state/SixSampleState.h"
#include "vst3/KepSampleProcessor.h"
#include "vst3/KepVst3EngineHookTable.h"
#include "vst3/support/HostProcessData.h"
#include "vst3/support/MemoryStream.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace kep;

constexpr int32_t kBlock = 256;
constexpr double kMB = 1024.0 * 1024.0;
constexpr vst3::ParamID kSlot4Pan = 100000 + 32 * 3 + 13;

struct Figures {
    std::vector<double> ms;
    std::vector<double> peakMB;
    size_t bytes = 0;
};

// A processor as a host drives it: restored from the project, processing blocks.
class Instance {
public:
    explicit Instance(const std::vector<uint8_t>& project)
        : processor_(vst3::IPtr<vst3::KepSampleProcessor>::adopt(new vst3::KepSampleProcessor)),
          host_({2}, {2, 2, 2, 2, 2, 2}, kBlock, 48000.0) {
        Engine& engine = processor_->engine();
        engine.setSampleRate(48000.0);
        engine.setMaxBlockSize(kBlock);
        engine.setActive(true);
        auto stream = vst3::IPtr<vst3::MemoryStream>::adopt(new vst3::MemoryStream(project));
        if (processor_->setState(stream->stream()) != vst3::kResultOk) {
            std::fprintf(stderr, "the project was refused\n");
            std::exit(1);
        }
        blocks(4);
    }
    void blocks(int count) {
        for (int i = 0; i < count; ++i) {
            host_.beginBlock(kBlock);
            processor_->engine().process(host_.data());
            host_.endBlock();
        }
    }
    void hostSets(vst3::ParamID id, double value) {
        host_.inputChanges().addPoint(id, 0, value);
        blocks(1);
    }
    // One save into a new stream, timed, with the resident peak it added.
    void save(Figures& figures) {
        auto stream = vst3::IPtr<vst3::MemoryStream>::adopt(new vst3::MemoryStream);
        const bool peakReset = bench::resetResidentPeak();
        const bench::ResidentMemory before = bench::residentMemory();
        const Clock::time_point start = Clock::now();
        if (processor_->getState(stream->stream()) != vst3::kResultOk) std::fprintf(stderr, "a save failed\n");
        figures.ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        if (peakReset) {
            const bench::ResidentMemory after = bench::residentMemory();
            figures.peakMB.push_back((static_cast<double>(after.peak) - static_cast<double>(before.resident)) / kMB);
        }
        figures.bytes = stream->bytes().size();
    }
    vst3::KepSampleProcessor& processor() { return *processor_; }

private:
    vst3::IPtr<vst3::KepSampleProcessor> processor_;
    vst3::HostProcessData host_;
};

void print(const char* what, const Figures& f) {
    std::vector<double> ms = f.ms;
    std::vector<double> peak = f.peakMB;
    std::sort(ms.begin(), ms.end());
    std::sort(peak.begin(), peak.end());
    std::printf("  %-44s median %7.1f ms  min %7.1f ms", what, ms[ms.size() / 2], ms.front());
    if (!peak.empty()) std::printf("   peak added %6.1f MB", peak[peak.size() / 2]);
    std::printf("   (%zu saves, %.1f MB each)\n", ms.size(), static_cast<double>(f.bytes) / kMB);
}

} // namespace

int main(int argc, char** argv) {
    // Every buffer of a megabyte or more is fresh memory from the system, given back when freed, as
    // a host that saves now and then sees it: the resident peak then counts what each save adds.
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
    int rounds = 7;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::string(argv[i]) == "--rounds") rounds = std::max(1, std::atoi(argv[++i]));

    // The sampler window keeps its settings and library in folders of its own for this run.
    char folder[] = "/tmp/kep-save-bench-XXXXXX";
    if (mkdtemp(folder) == nullptr) return 1;
    ::setenv("XDG_DATA_HOME", (std::string(folder) + "/data").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (std::string(folder) + "/config").c_str(), 1);

    const std::vector<uint8_t> project = demo::makeSixSampleState();
    std::printf("project: %.1f MB (six %d s samples at %d Hz)\n", static_cast<double>(project.size()) / kMB,
                demo::kSixSampleSeconds, demo::kSixSampleRate);

    Figures unchanged, firstFold, laterFolds, window;
    for (int round = 0; round < rounds; ++round) {
        Instance plain(project);
        plain.save(unchanged);

        Instance changed(project);
        changed.hostSets(kSlot4Pan, 0.25 + 0.05 * (round % 5));
        changed.save(firstFold);
        changed.save(laterFolds);
        changed.save(laterFolds);

        Instance opened(project);
        platform::ManualRunLoop loop;
        platform::UserDefaults defaults{std::filesystem::path()};
        auto holder = vst3::KepVst3EditorHolder::create(vst3::buildEngineHooks(&opened.processor().engine()), loop,
                                                         &defaults);
        holder->start(nullptr);
        loop.runPending();
        opened.blocks(2);
        opened.save(window);
        opened.save(window);
        holder->invalidate();
    }
    std::printf("getState of the project, %d rounds:\n", rounds);
    print("no editor, nothing changed", unchanged);
    print("no editor, a host's change folded: first save", firstFold);
    print("no editor, a host's change folded: later", laterFolds);
    print("the sampler window open", window);
    std::filesystem::remove_all(folder);
    return 0;
}
