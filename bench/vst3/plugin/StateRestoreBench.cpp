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
#include <memory>
#include <string>
#include <vector>

#include <malloc.h>
#include <unistd.h>

#include "tools/demo-state/SixSampleState.h"
#include "tools/PluginInstance.h"
#include "tools/PluginModule.h"
#include "vst3/support/MemoryStream.h"

namespace {

using Clock = std::chrono::steady_clock;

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

    const std::vector<uint8_t> state = kep::demo::makeSixSampleState();
    std::printf("state: %zu bytes (six %d s samples at %d Hz, a sequencer pattern); heap %s\n", state.size(),
                kep::demo::kSixSampleSeconds, kep::demo::kSixSampleRate,
                warmHeap ? "kept warm" : "as the system gives it");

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
