// Feeds arbitrary bytes to the readers of picked preset files and of the slot clipboard file.
// An accepted import document must read back as a library document; an accepted clipboard slot
// must survive being written and read again.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "Shared/SamplePresetJson.h"
#include "Shared/SampleStore/PresetDocument.h"
#include "Shared/SampleStore/PresetImport.h"
#include "Shared/SampleStore/SlotClipboard.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // No storage root: sample paths named by a document are never looked up on this machine.
    setenv("HOME", "", 1);
    unsetenv("XDG_DATA_HOME");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const kep::DecodedImportDocument decoded = kep::decodeImportDocument(text);
    if (decoded.document) {
        const auto kind = kep::classifyPresetDocument(*decoded.document);
        if (kind == kep::PresetDocumentKind::other) std::abort();
        if (kind == kep::PresetDocumentKind::plainSamplerPreset) {
            try {
                (void)kep::parseSamplePreset(*decoded.document);
            } catch (const kep::SamplePresetParserError&) {
                std::abort();
            }
        }
    }

    if (auto payload = kep::SlotClipboard::decode({data, size})) {
        const auto file = kep::SlotClipboard::encode(payload->slot, payload->track);
        if (!file) std::abort();
        const auto again = kep::SlotClipboard::decode(
            {reinterpret_cast<const uint8_t*>(file->data()), file->size()});
        if (!again || !(again->slot == payload->slot) || again->track != payload->track) std::abort();
    }
    return 0;
}
