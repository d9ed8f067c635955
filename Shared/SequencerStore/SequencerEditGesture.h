#pragma once
// One continuous gesture of a view (a paint drag over a lane, a knob turn, a scrub) as one undo step
// of the sequencer store: the transaction opens at the gesture's first real change and closes when
// the gesture ends, when it is cancelled (a lost pointer grab, a view taken away mid-drag) or when
// the gesture object goes away. A transaction left open would swallow every later edit into it.

#include <memory>
#include <string>

namespace kep {

class SequencerStore;

class SequencerEditGesture {
public:
    SequencerEditGesture(SequencerStore& store, std::string label);
    ~SequencerEditGesture();
    SequencerEditGesture(const SequencerEditGesture&) = delete;
    SequencerEditGesture& operator=(const SequencerEditGesture&) = delete;

    // Call before a write that changes the document; opens the transaction once.
    void willChange();
    // The gesture is over: what it changed becomes one undo step.
    void end();
    // The gesture was cancelled: what it changed so far stays and still becomes one undo step.
    void cancel() { end(); }
    bool isOpen() const { return open_; }

private:
    std::weak_ptr<SequencerStore*> store_;
    std::string label_;
    bool open_ = false;
};

} // namespace kep
