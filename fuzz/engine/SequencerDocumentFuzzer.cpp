// Feeds arbitrary bytes to the sequencer document reader; every document it reads must build
// configurations whose buffers every receiver accepts, for any choice of scene and patterns.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/SequencerConfig.h"
#include "engine/SequencerDocument.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kep::SequencerDocument document;
    std::string version;
    const int32_t result = kep::readSequencerDocument(data, size, document, &version);
    // Only the three results 0 to 2 are allowed, and only kDocumentRead goes on to building
    // configurations.
    if (result < 0 || result > 2) std::abort();
    if (result != kep::kDocumentRead) return 0;
    if (document.version != "v14" || document.swingPercent < 50 || document.swingPercent > 75) std::abort();

    // Scene -1 builds without a scene; pattern indices scene * 3 - t go out of range both ways,
    // from -6 at scene -1, track 5 up to 24 at scene 8, track 0.
    for (int scene = -1; scene < 9; ++scene) {
        kep::SequencerConfigOptions options;
        options.useScene = scene >= 0;
        options.sceneIndex = scene;
        options.unsetSlotsPlayPattern0 = (scene & 1) != 0;
        for (int t = 0; t < kep::kSequencerTracks; ++t) options.patternIndices[t] = scene * 3 - t;
        const kep::SequencerConfig config = kep::buildSequencerConfig(document, options, scene + 2);
        if (config.trackCount < 0 || config.trackCount > kep::kSequencerTracks) std::abort();
        const kep::SequencerConfigBuffer buffer = kep::encodeConfigBuffer(config);
        if (!kep::isAcceptedConfigBuffer(buffer.data(), static_cast<int64_t>(buffer.size()))) std::abort();
    }
    kep::SceneLaunchSet set;
    // Any bytes that read as a sequencer document must also parse as a scene launch set.
    if (!kep::parseSceneLaunchDocument(data, size, set)) std::abort();
    return 0;
}
