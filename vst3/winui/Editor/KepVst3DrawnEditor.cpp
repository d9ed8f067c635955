#include "vst3/KepVst3DrawnEditor.h"

#include <new>

#include "vst3/KepSampleController.h"
#include "vst3/winui/Editor/KepSampleEditorViewWin.h"

namespace kep::vst3 {

IPlugView* createDrawnEditorView(KepSampleController* controller, Engine* engine) {
    if (controller == nullptr) return nullptr;
    KepSampleEditorViewWin* view = nullptr;
    try {
        view = new KepSampleEditorViewWin(controller, engine);
        controller->viewCreated(view);
    } catch (const std::bad_alloc&) {
        if (view != nullptr) view->release();
        return nullptr;
    }
    // The controller closes the editor when the engine goes, and forgets the view when it goes.
    view->setGoneCallback([controller, view] { controller->viewDestroyed(view); });
    return view->plugView();
}

} // namespace kep::vst3
