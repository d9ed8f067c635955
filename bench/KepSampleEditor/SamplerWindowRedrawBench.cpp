// Full redraws of the sampler window with the sequencer shown, as a host's window shows it: the
// root view the editor holder builds (through the editor entry point), on a restored project (a
// factory drum kit with a sequencer pattern), 1100 x 810 points at 1x and 2x pixel density.
// With KEP_REDRAW_PNG_DIR set, the frames drawn are also written there as PNG files.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/PrivateStorage.h"
#include "KepSampleEditor/KepVst3EditorBridge/KepVst3EditorHolder.h"
#include "KepSampleEditor/KepVst3EditorBridge/KepVst3HostingView.h"
#include "Shared/SampleStore/SampleStore.h"
#include "Shared/SequencerStore/SequencerStore.h"
#include "engine/Engine.h"
#include "platform/BundleResources.h"
#include "platform/ManualRunLoop.h"
#include "tools/demo-state/DemoState.h"
#include "ui/HeadlessWindow.h"
#include "vst3/EngineRegistry.h"
#include "vst3/KepVst3EditorBridge.h"
#include "vst3/KepVst3EngineHookTable.h"

namespace {

using namespace kep;

class SamplerWindow {
public:
    explicit SamplerWindow(double scale) : window_({1100, 810}, scale, loop_) {
        platform::setBundleResourcesFolderForTesting(KEP_RESOURCES_DIR);
        const std::vector<uint8_t> state =
            demo::makeDemoState(std::filesystem::path(KEP_RESOURCES_DIR) / "Presets" / "Drums" / "Kit 1.json");
        engine_.readProcessorState(state.data(), static_cast<int64_t>(state.size()));
        vst3::EngineRegistry::shared().add(&engine_);
        hooks_ = vst3::buildEngineHooks(&engine_);
        handle_ = KepVst3EditorViewCreate(&hooks_, 1100, 810);
        auto* hosting = static_cast<vst3::KepVst3HostingView*>(static_cast<ui::View*>(handle_));
        window_.root().setContentView(std::unique_ptr<ui::View>(hosting));
        loop_.runPending();
        vst3::KepVst3EditorHolder& holder = *hosting->holder();
        holder.store().isTipsPresented.set(false);
        holder.sequencerStore().setUseSequencer(true);
        loop_.runPending();
        window_.renderAll();
    }
    ~SamplerWindow() {
        KepVst3EditorViewRelease(handle_);
        vst3::EngineRegistry::shared().remove(&engine_);
        platform::setBundleResourcesFolderForTesting({});
    }

    void redraw() { window_.renderAll(); }
    void writePng(const std::string& name) const {
        if (const char* folder = std::getenv("KEP_REDRAW_PNG_DIR")) window_.writePng(std::filesystem::path(folder) / name);
    }

private:
    bench::PrivateStorage storage_{"kep-redraw-bench-"};
    platform::ManualRunLoop loop_;
    Engine engine_;
    KepVst3EngineHooks hooks_{};
    ui::HeadlessWindow window_;
    void* handle_ = nullptr;
};

// One timed frame, out of line so that a profiler can count it apart from the setting up
// (valgrind --tool=callgrind --toggle-collect='*redrawFrame*').
[[gnu::noinline]] void redrawFrame(SamplerWindow& window) {
    window.redraw();
    benchmark::ClobberMemory();
}

void fullRedrawWithSequencer(benchmark::State& state) {
    const double scale = static_cast<double>(state.range(0));
    SamplerWindow window(scale);
    for (auto _ : state) redrawFrame(window);
    window.writePng("sampler-window-" + std::to_string(state.range(0)) + "x.png");
}

BENCHMARK(fullRedrawWithSequencer)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

} // namespace
