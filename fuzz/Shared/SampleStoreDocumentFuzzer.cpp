// Feeds arbitrary bytes to the sample store as a host document, then runs the waveform editor's
// processing over every slot it took. A refused document leaves the store as it was; an accepted
// one encodes into a document that loads back to the same preset.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "platform/ManualRunLoop.h"
#include "platform/UserDefaults.h"
#include "Shared/SampleStore/SampleStore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kep::platform::ManualRunLoop loop;
    kep::platform::UserDefaults defaults{std::filesystem::path()};
    kep::SampleStore store(loop, &defaults);
    const kep::SamplePreset before = store.preset();

    const auto outcome = store.loadDocument(std::span<const uint8_t>(data, size), false, false);
    if (!outcome.isSuccess()) {
        if (store.preset() != before) std::abort();
        return 0;
    }
    const auto encoded = store.encodeDocument();
    if (!encoded) std::abort();
    kep::SampleStore reloaded(loop, &defaults);
    if (!reloaded.loadDocument(*encoded, false, false).isSuccess() || reloaded.preset() != store.preset()) std::abort();
    loop.runPending();
    if (store.hostStateSnapshot()->bytes() != *encoded) std::abort();

    for (int slot = 0; slot < kep::kSampleSlotCount; ++slot) {
        store.selectSlot(slot);
        store.startWaveformAudition();
        store.setSelectedSlotSampleStart(store.preset().slots[slot].sampleStartSmpl + 1);
        store.reduceSelectedSlotSampleRate();
        store.resampleSelectedSlotSample(22050);
        store.trimSelectedSlotSample();
        store.undo();
    }
    return 0;
}
