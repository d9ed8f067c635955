#pragma once
// What the controller asks of every editor view it hands out, whichever editor it shows: when the
// processor withdraws the engine, the view closes its editor (which still reaches the engine then)
// and lets go of the engine.

namespace kep::vst3 {

class EngineEditorView {
public:
    virtual void dropEngine() = 0;

protected:
    ~EngineEditorView() = default;
};

} // namespace kep::vst3
