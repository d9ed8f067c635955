#pragma once
// The height the editor's content needs at a width: the sampler canvas (1024 x 335 points) and,
// with the sequencer in use, the sequencer (1280 x 524 points), each scaled to the width.

namespace kep {

struct EditorContentHeight {
    double total = 0;
    double sampler = 0;
};

// A width that is not finite and positive leaves both halves at their design heights.
EditorContentHeight hostedContentHeight(bool useSequencer, double width);

} // namespace kep
