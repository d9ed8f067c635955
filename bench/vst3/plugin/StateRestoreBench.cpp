// How long a host waits on the instrument's state: setState (a project opens) and getState (a
// project is saved) of a state holding six 30-second samples, through the bundle's processor as a
// host calls it. Several bundles (a build before and after a change) are timed in one run, taking
// turns round by round, each round on a new instance.
//
//   StateRestoreBench [--rounds N] [--warm-heap] [BUNDLE ...]   (default: the bundle of this build)
//
// Megabytes of fresh memory cost the first touch of every page, and on some machines that is most
// of the time; which buffers get fresh pages depends on what the process freed before. With
// --warm-heap the allocator keeps what is freed (as a long-running host's does), so that the
// figures compare the plug-ins' own work; the first round still shows a cold start.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <malloc.h>
#include <unistd.h>

#include "Shared/SamplePresetJson.h"
#include "Shared/WavCodec.h"
#include "tools/PluginInstance.h"
#include "tools/PluginModule.h"
#include "tools/demo-state/DemoState.h"
#include "vst3/support/MemoryStream.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kSlots = 6;
constexpr int kRate = 48000;
constexpr int kSeconds = 30;

// Six different 30-second samples in the house format (12-bit values in 16-bit words).
std::string sixSamplePreset() {
    kep::SamplePreset preset = kep::makeDefaultSamplePreset();
    preset.presetName = "Six long samples";
    uint32_t noise = 12345;
    for (int s = 0; s < kSlots; ++s) {
        std::vector<int16_t> frames(static_cast<size_t>(kRate) * kSeconds);
        for (int16_t& frame : frames) {
            noise = noise * 1664525u + 1013904223u;
            frame = static_cast<int16_t>((static_cast<int32_t>(noise >> 20) - 2048) * 16);
        }
        kep::SampleSlot& slot = preset.slots[static_cast<size_t>(s)];
        slot.sampleData = kep::SampleBytes(*kep::encodeWAV(frames, kRate));
        slot.sampleID = "LONG-SAMPLE-" + std::to_string(s + 1);
        slot.sampleLengthSmpl = static_cast<int64_t>(frames.size());
        slot.sampleEndSmpl = slot.sampleLengthSmpl;
    }
    return kep::encodeSamplePreset(preset);
}

// The whole processor state: that preset and a sequencer pattern as the blob, the pattern's
// configuration as the sequencer block, as the demo state is made.
std::vector<uint8_t> sixSampleState() {
    char folder[] = "/tmp/kep-state-bench-XXXXXX";
    if (mkdtemp(folder) == nullptr) throw std::runtime_error("no temporary folder");
    const std::filesystem::path file = std::filesystem::path(folder) / "six.json";
    std::ofstream(file, std::ios::binary) << sixSamplePreset();
    std::vector<uint8_t> state = kep::demo::makeDemoState(file);
    std::filesystem::remove_all(folder);
    return state;
}

// The bundle of the build this benchmark belongs to: bench/vst3/plugin/ sits three folders down.
std::string bundleOfThisBuild() {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return (self.parent_path().parent_path().parent_path().parent_path() / "Kep Sample.vst3").string();
}

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

struct Figures {
    std::vector<double> set;
    std::vector<double> get;
    bool failed = false;
};

void print(const char* what, std::vector<double> values) {
    if (values.empty()) return;
    const double first = values.front();
    std::sort(values.begin(), values.end());
    std::printf("  %-9s first %8.1f ms   min %8.1f ms   median %8.1f ms   (%zu rounds)\n", what, first, values.front(),
                values[values.size() / 2], values.size());
}

} // namespace

int main(int argc, char** argv) {
    int rounds = 9;
    bool warmHeap = false;
    std::vector<std::string> bundles;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--rounds" && i + 1 < argc) {
            rounds = std::max(1, std::atoi(argv[++i]));
        } else if (arg == "--warm-heap") {
            warmHeap = true;
        } else {
            bundles.push_back(arg);
        }
    }
    if (bundles.empty()) bundles.push_back(bundleOfThisBuild());
    if (warmHeap) {
        // Buffers up to 32 MB come from the heap, which is not given back to the system.
        mallopt(M_MMAP_THRESHOLD, 32 << 20);
        mallopt(M_TRIM_THRESHOLD, 1 << 30);
    }

    const std::vector<uint8_t> state = sixSampleState();
    std::printf("state: %zu bytes (six %d s samples at %d Hz, a sequencer pattern); heap %s\n", state.size(), kSeconds,
                kRate, warmHeap ? "kept warm" : "as the system gives it");

    std::vector<std::unique_ptr<kep::PluginModule>> modules;
    for (const std::string& bundle : bundles) modules.push_back(std::make_unique<kep::PluginModule>(bundle));
    std::vector<Figures> figures(bundles.size());
    for (int round = 0; round < rounds; ++round) {
        for (size_t b = 0; b < bundles.size(); ++b) {
            kep::PluginInstance plugin(*modules[b]);
            auto in = kep::vst3::IPtr<kep::vst3::MemoryStream>::adopt(new kep::vst3::MemoryStream(state));
            auto out = kep::vst3::IPtr<kep::vst3::MemoryStream>::adopt(new kep::vst3::MemoryStream);

            const Clock::time_point setStart = Clock::now();
            const kep::vst3::tresult restored = plugin.component()->setState(in->stream());
            figures[b].set.push_back(millisecondsSince(setStart));

            const Clock::time_point getStart = Clock::now();
            const kep::vst3::tresult saved = plugin.component()->getState(out->stream());
            figures[b].get.push_back(millisecondsSince(getStart));

            // The state must come back whole, or the figures measure a failure.
            if (restored != kep::vst3::kResultOk || saved != kep::vst3::kResultOk || out->bytes() != state) {
                figures[b].failed = true;
            }
            (void)plugin.shutdown();
        }
    }
    for (size_t b = 0; b < bundles.size(); ++b) {
        std::printf("%s%s\n", bundles[b].c_str(), figures[b].failed ? "   (STATE NOT RESTORED INTACT)" : "");
        print("setState", figures[b].set);
        print("getState", figures[b].get);
    }
    modules.clear();
    return 0;
}
