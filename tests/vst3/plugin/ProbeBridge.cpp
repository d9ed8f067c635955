// The editor bridge of the probe module: a test build of the plug-in that keeps the hook record it
// is handed, so tests can drive the engine exactly as the editor does, and that shows a small view
// with a 30 Hz timer in place of the editor, counting what it makes and what it releases. The probe
// carries no drawn editor: asked for it, it offers no view.

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <string_view>

#include "platform/RunLoop.h"
#include "ui/Canvas.h"
#include "ui/Color.h"
#include "ui/View.h"
#include "vst3/KepVst3DrawnEditor.h"
#include "vst3/KepVst3EditorBridge.h"

#define KEP_PROBE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

std::mutex probeMutex;
KepVst3EngineHooks lastHooks{};
bool haveHooks = false;
double fitHeight = 0;
bool makeViews = true;
// The size a new view asks for as soon as it is in a window, as the editor does for the height
// its document needs; none when 0.
double openWidth = 0;
double openHeight = 0;
// The open editor's content height per point of width; no answer when 0.
double contentPerWidth = 0;

std::atomic<int32_t> pushMappings{0};
std::atomic<int32_t> applyRestored{0};
std::atomic<int32_t> applyStarting{0};
std::atomic<int32_t> viewsCreated{0};
std::atomic<int32_t> viewsReleased{0};
std::atomic<int32_t> viewsAlive{0};
std::atomic<int32_t> viewsOnScreen{0};
std::atomic<int32_t> ticks{0};

void remember(const KepVst3EngineHooks* hooks) {
    if (hooks == nullptr) return;
    std::lock_guard lock(probeMutex);
    lastHooks = *hooks;
    haveHooks = true;
}

// Stands where the editor would be: a plain colour, and a poll timer while it is on screen.
class ProbeView final : public kep::ui::View {
public:
    explicit ProbeView(const KepVst3EngineHooks& hooks) : hooks_(hooks) { ++viewsAlive; }
    ~ProbeView() override { --viewsAlive; }

    void draw(kep::ui::Canvas& canvas) override { canvas.fillRect(bounds(), kep::ui::Color::fromRGB24(0x20C060)); }

protected:
    void attachedToRoot() override {
        ++viewsOnScreen;
        if (kep::platform::RunLoop* loop = runLoop()) timer_ = loop->scheduleRepeating(1.0 / 30.0, [] { ++ticks; });
        double width = 0, height = 0;
        {
            std::lock_guard lock(probeMutex);
            width = openWidth;
            height = openHeight;
        }
        if (width > 0 && height > 0 && hooks_.requestEditorResize) hooks_.requestEditorResize(hooks_.engine, width, height);
    }
    void detachedFromRoot() override {
        --viewsOnScreen;
        timer_.cancel();
    }

private:
    KepVst3EngineHooks hooks_;
    kep::platform::RunLoopHandle timer_;
};

} // namespace

extern "C" {

void* KepVst3EditorViewCreate(const KepVst3EngineHooks* hooks, double width, double height) {
    remember(hooks);
    {
        std::lock_guard lock(probeMutex);
        if (!makeViews) return nullptr;
    }
    auto* view = new ProbeView(*hooks);
    view->setFrame({0, 0, width, height});
    ++viewsCreated;
    return view;
}

void KepVst3EditorViewRelease(void* handle) {
    if (handle == nullptr) return;
    ++viewsReleased;
    auto* view = static_cast<kep::ui::View*>(handle);
    if (view->parent() != nullptr) view->removeFromParent();
    else delete view;
}

double KepVst3EditorFitContentHeight(int32_t, double) {
    std::lock_guard lock(probeMutex);
    return fitHeight;
}

double KepVst3EditorContentHeightForWidth(void* view, double width) {
    if (view == nullptr) return 0;
    std::lock_guard lock(probeMutex);
    return width * contentPerWidth;
}

void KepVst3ApplyRestoredPresetBlob(const KepVst3EngineHooks* hooks) {
    remember(hooks);
    ++applyRestored;
}

void KepVst3PushPersistedMIDIMappings(const KepVst3EngineHooks* hooks) {
    remember(hooks);
    ++pushMappings;
}

// The probe shows no document: there is none to replace a kept project with.
int32_t KepVst3ReplaceKeptState(const KepVst3EngineHooks* hooks, uint64_t, const uint8_t*, int32_t) {
    remember(hooks);
    return 0;
}

void KepVst3ApplyStartingDocument(const KepVst3EngineHooks* hooks) {
    remember(hooks);
    ++applyStarting;
}

} // extern "C"

// The probe takes every document the engine took; a restore counts once the state is taken.
std::optional<std::function<void()>> KepVst3ReadRestoredPresetDocument(const KepVst3EngineHooks& hooks,
                                                                       const nlohmann::json*) {
    return std::function<void()>([hooks] {
        remember(&hooks);
        ++applyRestored;
    });
}

// Nor does it read settings out of a document: the controller keeps its values.
std::optional<std::vector<int32_t>> KepVst3ReadRestoredEngineConfig(const nlohmann::json*) {
    return std::vector<int32_t>{};
}

kep::vst3::IPlugView* kep::vst3::createDrawnEditorView(KepSampleController*, kep::Engine*) { return nullptr; }

// The last hook record any entry point was given (the engine of the instance made last); null
// before the first.
KEP_PROBE_EXPORT const KepVst3EngineHooks* KepProbeHooks() {
    std::lock_guard lock(probeMutex);
    return haveHooks ? &lastHooks : nullptr;
}

// What the bridge was asked to do: "pushMappings", "applyRestored", "applyStarting", "viewsCreated",
// "viewsReleased", "viewsAlive", "viewsOnScreen", "ticks"; -1 for other names.
KEP_PROBE_EXPORT int32_t KepProbeCount(const char* what) {
    const std::string_view name = what != nullptr ? what : "";
    if (name == "pushMappings") return pushMappings;
    if (name == "applyRestored") return applyRestored;
    if (name == "applyStarting") return applyStarting;
    if (name == "viewsCreated") return viewsCreated;
    if (name == "viewsReleased") return viewsReleased;
    if (name == "viewsAlive") return viewsAlive;
    if (name == "viewsOnScreen") return viewsOnScreen;
    if (name == "ticks") return ticks;
    return -1;
}

// How the bridge answers: the fitted height, and whether it makes views at all.
KEP_PROBE_EXPORT void KepProbeConfigure(double height, int32_t views) {
    std::lock_guard lock(probeMutex);
    fitHeight = height;
    makeViews = views != 0;
}

// The height an open view's content needs per point of width; 0 gives no answer.
KEP_PROBE_EXPORT void KepProbeContentPerWidth(double height) {
    std::lock_guard lock(probeMutex);
    contentPerWidth = height;
}

// The size new views ask for once they are in a window; 0 x 0 asks for none.
KEP_PROBE_EXPORT void KepProbeAskOnOpen(double width, double height) {
    std::lock_guard lock(probeMutex);
    openWidth = width;
    openHeight = height;
}
