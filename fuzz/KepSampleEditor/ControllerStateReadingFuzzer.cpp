// A state read whole with the processor's readers and streamed in pieces through the controller's:
// both must refuse alike and otherwise give the same slot settings and scene, and judge alike
// whether the bytes end inside the state's parts (as a stream that broke off leaves them).

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>
#include <vector>

#include "KepSampleEditor/KepVst3EditorBridge/RestoredPresetDocument.h"
#include "engine/ProcessorState.h"
#include "engine/ProcessorStateStreamReader.h"
#include "engine/SequencerDocument.h"

using kep::ProcessorState;
using kep::RestoredPresetDocument;

namespace {

// Piece sizes drawn from the input itself, so that a run replays: mostly short, now and then long.
std::optional<ProcessorState::Reading> streamed(std::span<const uint8_t> state, bool& endsInsideItsParts) {
    kep::ProcessorStateStreamReader reader;
    uint32_t draw = 2463534242u ^ static_cast<uint32_t>(state.size());
    for (size_t at = 0; at < state.size();) {
        draw ^= draw << 13, draw ^= draw >> 17, draw ^= draw << 5;
        const size_t piece = draw % 8 == 0 ? 1 + draw % 70000 : 1 + draw % 24;
        const size_t take = std::min(piece, state.size() - at);
        reader.feed(state.subspan(at, take));
        at += take;
    }
    endsInsideItsParts = reader.endsInsideItsParts();
    return reader.finish();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> state(data, size);
    const std::optional<ProcessorState::Reading> whole =
        ProcessorState::inspect(std::vector<uint8_t>(data, data + size));
    bool piecesEndInside = false;
    const std::optional<ProcessorState::Reading> pieces = streamed(state, piecesEndInside);
    if (piecesEndInside != ProcessorState::endsInsideItsParts(state)) std::abort();
    if (whole.has_value() != pieces.has_value()) std::abort();
    if (!whole) return 0;
    const std::optional<RestoredPresetDocument> wholeDocument = RestoredPresetDocument::read(whole->document.get());
    const std::optional<RestoredPresetDocument> piecesDocument = RestoredPresetDocument::read(pieces->document.get());
    if (wholeDocument.has_value() != piecesDocument.has_value()) std::abort();
    if (wholeDocument && wholeDocument->engineConfig() != piecesDocument->engineConfig()) std::abort();
    if ((whole->scenes != nullptr) != (pieces->scenes != nullptr)) std::abort();
    if (whole->scenes && whole->scenes->currentScene != pieces->scenes->currentScene) std::abort();
    return 0;
}
