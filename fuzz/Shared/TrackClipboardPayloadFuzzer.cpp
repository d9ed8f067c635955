// Feeds arbitrary bytes to the track clipboard payload reader and pastes them into a sequencer store.
// A payload that reads must write and read back to itself; whatever the paste does, the document must
// stay one the parser takes back, with every track selecting among its 8 patterns.

#include <cstdint>
#include <cstdlib>
#include <exception>
#include <memory>
#include <span>
#include <string>

#include "Shared/Sequencer/PresetJson.h"
#include "Shared/Sequencer/PresetParser.h"
#include "Shared/SequencerStore/SequencerStore.h"
#include "Shared/SequencerStore/TrackClipboardPayload.h"
#include "platform/ManualRunLoop.h"
#include "platform/UserDefaults.h"

namespace {

std::span<const uint8_t> bytesOf(const std::string& text)
{
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);

    if (const auto payload = kep::TrackClipboardPayload::decode(bytes)) {
        const std::string written = payload->encode();
        const auto again = kep::TrackClipboardPayload::decode(bytesOf(written));
        if (!again || again->encode() != written) std::abort();
    }

    static kep::platform::ManualRunLoop loop;
    static kep::platform::UserDefaults defaults{""};
    auto store = std::make_unique<kep::SequencerStore>(loop, kep::Preset::makeDefault(), &defaults,
                                                       kep::SequencerPresetFiles(std::nullopt));
    store->addTrack();
    store->pasteTrackClipboardPayload(bytes, 1);

    for (const kep::Track& track : store->preset().tracks) {
        if (track.patterns.size() != kep::Track::kPatternCount) std::abort();
        const int64_t selected = store->selectedPatternIndexOfTrack(track.id);
        if (selected < 0 || selected >= static_cast<int64_t>(kep::Track::kPatternCount)) std::abort();
    }
    const auto document = store->encodeDocument();
    if (!document) std::abort();
    try {
        kep::PresetParser::parse(std::span<const uint8_t>(*document));
    } catch (const std::exception&) {
        std::abort();  // the paste left a document the parser refuses
    }
    return 0;
}
