#pragma once
// The drawn editor's entry point. The bundle takes it from the drawn editor's library (vst3/winui);
// a module built without that library answers it itself.

namespace kep {
class Engine;
}

namespace kep::vst3 {

class KepSampleController;
struct IPlugView;

// A new drawn editor for the controller's engine, with one reference, watched by the controller
// like its other views; null when none can be made.
IPlugView* createDrawnEditorView(KepSampleController* controller, Engine* engine);

} // namespace kep::vst3
