#include "KepSampleEditor/KepVst3EditorBridge/EditorRootView.h"

#include "KepSampleEditor/Theme/KepKnobTheme.h"
#include "ui/Canvas.h"

namespace kep {

namespace {

// Until the sampler window's root view joins, the editor shows the theme's background.
class EmptyRootView final : public ui::View {
public:
    void draw(ui::Canvas& canvas) override {
        canvas.fillRect(bounds(), KepKnobTheme::builtInDefault().color(KepThemeColor::bg));
    }
};

} // namespace

std::unique_ptr<ui::View> makeEditorRootView(SampleStore&, SequencerStore&) {
    return std::make_unique<EmptyRootView>();
}

} // namespace kep
