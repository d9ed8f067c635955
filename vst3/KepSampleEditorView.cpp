#include "vst3/KepSampleEditorView.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <new>
#include <optional>
#include <string>
#include <utility>

#include "engine/Engine.h"
#include "ui/RootView.h"
#include "ui/WidestFittingWidth.h"
#include "ui/X11Window.h"
#include "vst3/EngineRegistry.h"
#include "vst3/HostKeyEvent.h"
#include "vst3/KepSampleController.h"
#include "vst3/KepVst3EditorBridge.h"
#include "vst3/KepVst3EngineHookTable.h"
#include "vst3/support/RunLoopAdapter.h"

namespace kep::vst3 {

KepSampleEditorView::KepSampleEditorView(KepSampleController* controller, Engine* engine)
    : CPluginView(nullptr), controller_(controller), engine_(engine) {
    rect_ = initialRect(liveEngine());
    // The controller stays while its views exist: they report to it and it closes them.
    controller_->addRef();
    controller_->viewCreated(this);
}

KepSampleEditorView::~KepSampleEditorView() {
    closeEditor();
    controller_->viewDestroyed(this);
    controller_->release();
}

int32 KepSampleEditorView::roundedSide(double value) {
    if (!(value > 0)) return 0;
    if (value >= kMaxSide) return kMaxSide;
    return static_cast<int32>(std::round(value));
}

ViewRect KepSampleEditorView::initialRect(Engine* engine) {
    ViewRect rect{0, 0, kDefaultWidth, kFallbackHeight};
    if (engine != nullptr && engine->editorWidth() > 0 && engine->editorHeight() > 0) {
        rect.right = std::max(roundedSide(engine->editorWidth()), kMinWidth);
        rect.bottom = std::max(roundedSide(engine->editorHeight()), kMinHeight);
        return rect;
    }
    const double fitted = KepVst3EditorFitContentHeight(0, static_cast<double>(kDefaultWidth));
    if (fitted > 0) rect.bottom = std::max(roundedSide(fitted), kMinHeight);
    return rect;
}

Engine* KepSampleEditorView::liveEngine() const {
    return engine_ != nullptr && EngineRegistry::shared().contains(engine_) ? engine_ : nullptr;
}

void KepSampleEditorView::attachedToParent() {
    Engine* engine = liveEngine();
    if (systemWindow_ == nullptr || engine == nullptr || editor_ != nullptr) return;
    // Every timer and X event of the editor runs through the host's loop; without it there is
    // no way to serve a window.
    IPtr<IRunLoop> hostLoop = getHostRunLoop();
    if (!hostLoop) {
        std::fprintf(stderr, "KepSampleVST3: the host offers no run loop; the editor stays closed\n");
        return;
    }
    const int32 width = rect_.right - rect_.left;
    const int32 height = rect_.bottom - rect_.top;
    const KepVst3EngineHooks hooks = buildEngineHooks(engine);
    void* editor = KepVst3EditorViewCreate(&hooks, static_cast<double>(width), static_cast<double>(height));
    if (editor == nullptr) return;

    std::string error;
    try {
        loop_ = std::make_unique<RunLoopAdapter>(hostLoop.get());
        ui::X11WindowOptions options;
        options.parent = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(systemWindow_));
        options.width = std::max(width, 1);
        options.height = std::max(height, 1);
        // The editor fills the host's window whenever it changes size.
        options.followParent = true;
        window_ = ui::X11Window::create(*loop_, options, &error);
    } catch (const std::bad_alloc&) {
        error = "out of memory";
    }
    if (!window_) {
        std::fprintf(stderr, "KepSampleVST3: the editor window could not be opened (%s)\n", error.c_str());
        KepVst3EditorViewRelease(editor);
        loop_.reset();
        return;
    }
    editor_ = editor;
    // The editor starts once it is in the window and may ask for a size then (the height its
    // restored document needs): the callback is in place before, and such a request is held and
    // goes to the host on the loop's next turn, once the host's attach call is over.
    attaching_ = true;
    engine->setResizeCallback([this](double w, double h) { editorRequestedResize(w, h); });
    window_->root().setContentView(std::unique_ptr<ui::View>(static_cast<ui::View*>(editor)));
    attaching_ = false;
    if (heldResize_) {
        // The loop is the view's own: work still waiting when the editor closes is dropped with it.
        loop_->post([this] {
            if (const auto size = std::exchange(heldResize_, std::nullopt)) editorRequestedResize(size->first, size->second);
        });
    }
}

void KepSampleEditorView::removedFromParent() { closeEditor(); }

void KepSampleEditorView::dropEngine() {
    closeEditor();
    engine_ = nullptr;
}

void KepSampleEditorView::closeEditor() {
    if (Engine* engine = liveEngine()) engine->setResizeCallback({});
    heldResize_.reset();
    sizeCorrectionRequest_.cancel();
    sizeCorrection_.reset();
    if (void* editor = std::exchange(editor_, nullptr)) KepVst3EditorViewRelease(editor);
    // The window and then the loop: the window's watch and posted work go back to the host first.
    window_.reset();
    loop_.reset();
}

tresult KepSampleEditorView::onSize(ViewRect* newSize) {
    if (newSize == nullptr) return kInvalidArgument;
    rect_ = *newSize;
    const int32 width = rect_.right - rect_.left;
    const int32 height = rect_.bottom - rect_.top;
    if (Engine* engine = liveEngine()) engine->setEditorSize(static_cast<double>(width), static_cast<double>(height));
    if (editor_ != nullptr && window_) {
        window_->setPixelSize(width, height);
        window_->root().setNeedsLayout();
        window_->root().layoutIfNeeded();
    }
    fitHostSize();
    return kResultOk;
}

void KepSampleEditorView::fitHostSize() {
    if (editor_ == nullptr || !loop_) return;
    ViewRect fitted = rect_;
    checkSizeConstraint(&fitted);
    if (!sizeCorrection_.shouldAsk(rect_, fitted)) return;
    // Not from inside the host's own size call: hosts resize their window around it.
    sizeCorrectionRequest_ = loop_->scheduleOnce(0, [this] {
        if (editor_ == nullptr || !frame_) return;
        ViewRect rect = rect_;
        checkSizeConstraint(&rect);
        IPtr<IPlugFrame> frame = frame_;
        frame->resizeView(plugView(), &rect);
    });
}

tresult KepSampleEditorView::checkSizeConstraint(ViewRect* rect) {
    if (rect == nullptr) return kInvalidArgument;
    const auto edge = [](int32 from, int64_t side) {
        return static_cast<int32>(std::min<int64_t>(from + side, std::numeric_limits<int32>::max()));
    };
    int64_t width = std::max<int64_t>(int64_t{rect->right} - rect->left, kMinWidth);
    const auto contentHeight = [this](int64_t w) {
        return editor_ != nullptr ? KepVst3EditorContentHeightForWidth(editor_, static_cast<double>(w)) : 0.0;
    };
    if (!(contentHeight(width) > 0)) {
        // No content to ask (no editor, or not started yet): only the minimum holds.
        rect->right = edge(rect->left, width);
        rect->bottom = edge(rect->top, std::max<int64_t>(int64_t{rect->bottom} - rect->top, kMinHeight));
        return kResultOk;
    }
    const auto heightAt = [&](int64_t w) {
        return static_cast<double>(std::max(roundedSide(contentHeight(w)), kMinHeight));
    };
    // A window taller than the screen would hide the content's bottom rows out of reach.
    const std::optional<double> screen = usableScreenHeight();
    if (screen && heightAt(width) > *screen) width = ui::widestFittingWidth(kMinWidth, width, *screen, heightAt);
    rect->right = edge(rect->left, width);
    rect->bottom = edge(rect->top, static_cast<int64_t>(heightAt(width)));
    return kResultOk;
}

std::optional<double> KepSampleEditorView::usableScreenHeight() const {
    if (!window_) return std::nullopt;
    const std::optional<ui::Size> screen = window_->visibleScreenSize();
    if (!screen || !(screen->height > 0)) return std::nullopt;
    // Whole pixels, as the screen has them; the window tells points.
    return std::round(screen->height * window_->scale());
}

tresult KepSampleEditorView::onKeyDown(char16_t key, int16 keyCode, int16 modifiers) {
    if (editor_ == nullptr || !window_) return kResultFalse;
    ui::KeyEvent event = hostKeyEvent(key, keyCode, modifiers);
    if (event.keysym == 0) return kResultFalse;
    if (loop_) event.timestamp = loop_->now();
    return window_->root().dispatchKeyDown(event) ? kResultTrue : kResultFalse;
}

tresult KepSampleEditorView::onKeyUp(char16_t key, int16 keyCode, int16 modifiers) {
    if (editor_ == nullptr || !window_) return kResultFalse;
    ui::KeyEvent event = hostKeyEvent(key, keyCode, modifiers);
    if (event.keysym == 0) return kResultFalse;
    if (loop_) event.timestamp = loop_->now();
    return window_->root().dispatchKeyUp(event) ? kResultTrue : kResultFalse;
}

void KepSampleEditorView::editorRequestedResize(double width, double height) {
    if (attaching_) {
        heldResize_ = std::make_pair(width, height);
        return;
    }
    if (!frame_) return;
    ViewRect rect{0, 0, roundedSide(width), roundedSide(height)};
    checkSizeConstraint(&rect);
    // Hold the frame: the host answers through onSize, possibly before this call returns.
    IPtr<IPlugFrame> frame = frame_;
    frame->resizeView(plugView(), &rect);
}

} // namespace kep::vst3
