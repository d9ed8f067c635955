// Full redraws of the drawn editor as a host opens it: the editor view on an engine restored from a
// project (a factory drum kit with a sequencer pattern), in a window of the size the editor asks
// for, with and without the sequencer, at a content scale of 1 and 2.
// With KEP_REDRAW_PNG_DIR set, the frames drawn are also written there as PNG files.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/PrivateStorage.h"
#include "engine/Engine.h"
#include "platform/BundleResources.h"
#include "platform/ManualRunLoop.h"
#include "tools/demo-state/DemoState.h"
#include "vst3/EngineRegistry.h"
#include "vst3/winui/Editor/HeadlessEditorWindow.h"
#include "vst3/winui/Editor/KepSampleEditorViewWin.h"

namespace {

using namespace kep;
using vst3::winui::HeadlessEditorWindow;

class DrawnEditorWindow {
public:
    DrawnEditorWindow(double contentScale, bool withSequencer) {
        platform::setBundleResourcesFolderForTesting(KEP_RESOURCES_DIR);
        const std::vector<uint8_t> state =
            demo::makeDemoState(std::filesystem::path(KEP_RESOURCES_DIR) / "Presets" / "Drums" / "Kit 1.json");
        engine_.readProcessorState(state.data(), static_cast<int64_t>(state.size()));
        vst3::EngineRegistry::shared().add(&engine_);
        view_ = vst3::IPtr<vst3::KepSampleEditorViewWin>::adopt(new vst3::KepSampleEditorViewWin(nullptr, &engine_));
        view_->setWindowFactory([this](void*, int w, int h, double zoom) {
            auto made = std::make_unique<HeadlessEditorWindow>(loop_, w, h, zoom);
            window_ = made.get();
            return made;
        });
        view_->setContentScaleFactor(static_cast<float>(contentScale));
        view_->open(reinterpret_cast<void*>(uintptr_t{1}), "X11EmbedWindowID");
        view_->setUseSequencer(withSequencer);
        view_->model.SetSequencerEnabled(withSequencer);
        view_->ApplySequencerVisibility();
        view_->SyncAllViews();
        loop_.runPending();
        // The host answers the editor's size request: the window takes the height the content needs.
        vst3::ViewRect size{0, 0, window_->pixelWidth(), window_->pixelHeight()};
        view_->checkSizeConstraint(&size);
        view_->onSize(&size);
        loop_.runPending();
        window_->headless().renderAll();
    }
    ~DrawnEditorWindow() {
        view_->close();
        view_ = nullptr;
        vst3::EngineRegistry::shared().remove(&engine_);
        platform::setBundleResourcesFolderForTesting({});
    }

    void redraw() { window_->headless().renderAll(); }
    int pixelWidth() const { return window_->pixelWidth(); }
    int pixelHeight() const { return window_->pixelHeight(); }
    void writePng(const std::string& name) const {
        if (const char* folder = std::getenv("KEP_REDRAW_PNG_DIR"))
            window_->headless().writePng(std::filesystem::path(folder) / name);
    }

private:
    bench::PrivateStorage storage_{"kep-drawn-redraw-bench-"};
    platform::ManualRunLoop loop_;
    Engine engine_;
    vst3::IPtr<vst3::KepSampleEditorViewWin> view_;
    HeadlessEditorWindow* window_ = nullptr;
};

// One timed frame, out of line so that a profiler can count it apart from the setting up
// (valgrind --tool=callgrind --toggle-collect='*redrawFrame*').
[[gnu::noinline]] void redrawFrame(DrawnEditorWindow& window) {
    window.redraw();
    benchmark::ClobberMemory();
}

void fullRedraw(benchmark::State& state, bool withSequencer) {
    DrawnEditorWindow window(static_cast<double>(state.range(0)), withSequencer);
    for (auto _ : state) redrawFrame(window);
    state.counters["width_px"] = window.pixelWidth();
    state.counters["height_px"] = window.pixelHeight();
    window.writePng(std::string("drawn-editor-") + (withSequencer ? "sequencer-" : "sampler-") +
                    std::to_string(state.range(0)) + "x.png");
}

void fullRedrawWithSequencer(benchmark::State& state) { fullRedraw(state, true); }
void fullRedrawWithoutSequencer(benchmark::State& state) { fullRedraw(state, false); }

BENCHMARK(fullRedrawWithSequencer)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(fullRedrawWithoutSequencer)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

} // namespace
