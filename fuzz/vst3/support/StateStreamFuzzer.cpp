// A state handed over through streams as hosts make them, the stream's behaviour drawn from the
// input's first bytes: how many bytes a read hands over, whether a short read says kResultFalse,
// whether the stream can seek and tell, bytes it tells of but never hands over, where it breaks
// off. The rest of the input is the state. The stream helpers must hand over exactly the bytes
// that came, alike whole and in pieces; the processor and the controller, each given such a
// stream, must take the same project or refuse it alike: what the processor takes it takes as it
// takes those bytes through a plain stream, and the controller's values are those a plain stream
// of the bytes gives; what it refuses leaves the controller's values, and a stream that broke off
// inside the state's parts leaves the processor as it was.

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>
#include <vector>

#include "engine/ProcessorState.h"
#include "engine/SlotSettings.h"
#include "tests/support/AutomatableParameters.h"
#include "vst3/KepSampleController.h"
#include "vst3/KepSampleIds.h"
#include "vst3/KepSampleProcessor.h"
#include "vst3/support/HostApplication.h"
#include "vst3/support/MemoryStream.h"
#include "vst3/support/StreamIO.h"

using namespace kep::vst3;

namespace {

constexpr size_t kBehaviourBytes = 5;
// No state gives a parameter this value: no step count divides it evenly.
constexpr double kUntouched = 0.50037;

struct Behaviour {
    std::optional<int32> perRead;
    tresult shortRead = kResultOk;
    std::optional<tresult> seekRefusal;
    size_t extra = 0;        // bytes held after the state, told of, never handed over
    size_t readableEnd = 0;  // reads hand over nothing from here
};

// Byte 0: bytes a read (0 no limit, up to 127 as given, above in steps of 577); byte 1: bit 0 short
// reads say kResultFalse, bit 1 no seek or tell, bit 2 which refusal; byte 2: the bytes told of
// beyond the state, in 61s; byte 3: where reads stop, in 255ths of the state (255: at its end).
// Byte 4 is the helpers' byte limit (below).
Behaviour behaviourOf(const uint8_t* data, size_t stateSize) {
    Behaviour b;
    if (data[0] > 0) b.perRead = data[0] < 128 ? data[0] : (data[0] - 127) * 577;
    if (data[1] & 1) b.shortRead = kResultFalse;
    if (data[1] & 2) b.seekRefusal = (data[1] & 4) ? kNotImplemented : kResultFalse;
    b.extra = size_t{data[2]} * 61;
    b.readableEnd = data[3] == 255 ? stateSize : stateSize * data[3] / 255;
    return b;
}

IPtr<MemoryStream> streamOf(const std::vector<uint8_t>& held, const Behaviour& b) {
    auto stream = IPtr<MemoryStream>::adopt(new MemoryStream(held));
    stream->setChunkLimit(b.perRead);
    stream->setShortReadResult(b.shortRead);
    stream->setSeekRefusal(b.seekRefusal);
    stream->setReadableEnd(b.readableEnd);
    return stream;
}

HostApplication& host() {
    static HostApplication* host = new HostApplication("fuzz");
    return *host;
}

struct Outcome {
    tresult verdict = kResultOk;
    std::vector<uint8_t> save;
    std::vector<double> values;
};

std::vector<uint8_t> saveOf(KepSampleProcessor& processor) {
    auto sink = IPtr<MemoryStream>::adopt(new MemoryStream);
    if (processor.getState(sink->stream()) != kResultOk) std::abort();
    return sink->bytes();
}

// A fresh processor and a fresh controller (every value at kUntouched), each given its own stream
// of the same behaviour over the same bytes.
Outcome load(const std::vector<uint8_t>& held, const Behaviour& b) {
    static const std::vector<ParamID> ids = kep::test::automatableParameters();
    Outcome outcome;
    auto processor = IPtr<KepSampleProcessor>::adopt(new KepSampleProcessor);
    outcome.verdict = processor->setState(streamOf(held, b)->stream());
    outcome.save = saveOf(*processor);
    auto controller = IPtr<KepSampleController>::adopt(new KepSampleController);
    if (controller->initialize(host().unknown()) != kResultOk) std::abort();
    for (const ParamID id : ids) controller->setParamNormalized(id, kUntouched);
    if (controller->setComponentState(streamOf(held, b)->stream()) != kResultOk) std::abort();
    for (const ParamID id : ids) outcome.values.push_back(controller->getParamNormalized(id));
    controller->terminate();
    return outcome;
}

const std::vector<uint8_t>& freshSave() {
    static const std::vector<uint8_t> save = [] {
        auto processor = IPtr<KepSampleProcessor>::adopt(new KepSampleProcessor);
        return saveOf(*processor);
    }();
    return save;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < kBehaviourBytes) return 0;
    const std::vector<uint8_t> state(data + kBehaviourBytes, data + size);
    const Behaviour b = behaviourOf(data, state.size());
    // The helpers' limit: in 97s, or the processor's own (255).
    const size_t limit = data[4] == 255 ? KepSampleProcessor::kMaxStateBytes : data[4] * size_t{97};
    std::vector<uint8_t> held = state;
    held.resize(state.size() + b.extra, 0);
    const std::vector<uint8_t> came(state.begin(), state.begin() + static_cast<std::ptrdiff_t>(b.readableEnd));

    // The helpers: the bytes that came, counted whatever the reads said, alike whole and in pieces.
    std::vector<uint8_t> kept;
    const StreamReading whole = readToEnd(streamOf(held, b)->stream(), kept, limit);
    std::vector<uint8_t> pieces;
    const StreamReading inPieces = readInPieces(streamOf(held, b)->stream(), limit, [&](std::span<const uint8> piece) {
        pieces.insert(pieces.end(), piece.begin(), piece.end());
    });
    const std::optional<uint64> told = b.seekRefusal ? std::nullopt : std::optional<uint64>(held.size());
    if (whole.told != told || inPieces.told != told) std::abort();
    if (whole.result != inPieces.result || whole.received != inPieces.received) std::abort();
    if (pieces.size() > limit) std::abort();
    if (came.size() <= limit) {
        if (whole.result != kResultOk || whole.received != came.size() || kept != came || pieces != came) std::abort();
    } else if (whole.result != kResultFalse || !kept.empty()) {
        std::abort();
    }
    auto sink = IPtr<MemoryStream>::adopt(new MemoryStream);
    sink->setChunkLimit(b.perRead);
    sink->setSizeLimit(limit);
    const tresult written = writeAll(sink->stream(), state.data(), state.size());
    if ((written == kResultOk) != (state.size() <= limit)) std::abort();
    if (written == kResultOk && sink->bytes() != state) std::abort();

    // The processor and the controller.
    const Outcome given = load(held, b);
    const std::vector<double> untouched(given.values.size(), kUntouched);
    // Judged on the bytes that came, whatever the helpers' limit above cut short.
    const bool endedEarly = !b.seekRefusal && came.size() < held.size();
    const bool brokeOff = endedEarly && kep::ProcessorState::endsInsideItsParts(came);
    if (given.verdict == kResultOk) {
        if (brokeOff) std::abort();
        Behaviour plainStream;
        plainStream.readableEnd = came.size();
        const Outcome plain = load(came, plainStream);
        if (plain.verdict != kResultOk || given.save != plain.save || given.values != plain.values) std::abort();
        return 0;
    }
    if (given.values != untouched) std::abort();
    if (brokeOff) {
        if (given.save != freshSave()) std::abort();
    } else if (given.save != came) {
        std::abort();  // a refused state that all came is kept whole
    }
    return 0;
}
