#pragma once
// The plug-in view the controller hands out for "editor". It draws nothing itself: attached to
// the host's X11 window it embeds a window of ours there, asks the editor bridge for the editor's
// view and shows it in that window, all served from the host's run loop (from the plug frame).
// Sizes pass both ways: host resizes reach the editor and are remembered in the engine, and the
// editor's own requests reach the host through the engine's resize callback.

#include <memory>
#include <optional>
#include <utility>

#include "platform/RunLoop.h"
#include "vst3/EngineEditorView.h"
#include "vst3/HostSizeCorrection.h"
#include "vst3/support/CPluginView.h"

namespace kep {
class Engine;
namespace ui {
class X11Window;
}
} // namespace kep

namespace kep::vst3 {

class KepSampleController;
class RunLoopAdapter;

class KepSampleEditorView final : public CPluginView, public EngineEditorView {
public:
    static constexpr int32 kMinWidth = 640;
    static constexpr int32 kMinHeight = 200;
    static constexpr int32 kDefaultWidth = 1100;
    static constexpr int32 kFallbackHeight = 740;
    // No X11 window can be larger; sizes read from a saved state are kept below it.
    static constexpr int32 kMaxSide = 16384;

    // Opens at the size saved in the engine, else at the default width and the editor's height.
    KepSampleEditorView(KepSampleController* controller, Engine* engine);
    ~KepSampleEditorView() override;

    const char* isA() const override { return "KepSampleEditorView"; }

    void attachedToParent() override;
    void removedFromParent() override;
    tresult onSize(ViewRect* newSize) override;
    tresult canResize() override { return kResultTrue; }
    // Widths below the minimum grow to it. While the editor is open the width decides and the
    // height is the one its content needs there, so no size cuts controls off or leaves space
    // below them; where that is higher than the usable part of the screen, the width narrows to
    // the widest whose content fits it. Before, only the minimum height holds.
    tresult checkSizeConstraint(ViewRect* rect) override;
    // Keys the host keeps for itself and hands over: they enter the editor's window as its own
    // keys would (key monitors first, then the focused view). kResultTrue when one was used.
    tresult onKeyDown(char16_t key, int16 keyCode, int16 modifiers) override;
    tresult onKeyUp(char16_t key, int16 keyCode, int16 modifiers) override;

    // The processor withdrew the engine: the editor closes and the view stays empty.
    void dropEngine() override;

    // The rectangle a new view opens with for this engine (null: no engine).
    static ViewRect initialRect(Engine* engine);
    // Nearest integer, halves away from zero, kept within 0..kMaxSide; NaN gives 0.
    static int32 roundedSide(double value);

    bool hasEditor() const { return editor_ != nullptr; }
    ui::X11Window* window() const { return window_.get(); }

private:
    Engine* liveEngine() const;
    void closeEditor();
    void editorRequestedResize(double width, double height);
    // A host size the content does not fit: the host is asked, on the loop's next turn, for the
    // size the content needs.
    void fitHostSize();
    // The height in pixels of the part of the screen windows may use; none without a window or
    // when the X server cannot tell.
    std::optional<double> usableScreenHeight() const;

    KepSampleController* controller_;
    Engine* engine_;
    void* editor_ = nullptr;  // the bridge's view, owned by the window's view tree while shown
    std::unique_ptr<RunLoopAdapter> loop_;
    std::unique_ptr<ui::X11Window> window_;
    bool attaching_ = false;
    // The last size the editor asked for while it was being attached.
    std::optional<std::pair<double, double>> heldResize_;
    HostSizeCorrection sizeCorrection_;
    platform::RunLoopHandle sizeCorrectionRequest_;
};

} // namespace kep::vst3
