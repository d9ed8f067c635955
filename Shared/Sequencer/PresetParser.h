#pragma once

#include "Shared/PresetLoadOutcome.h"
#include "Shared/Sequencer/Preset.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kep {

// The one entry point for sequencer documents read from JSON: finds the document's version, reads
// it, upgrades it step by step to "v14" and gives every pattern all ten lanes. Pure functions.
class PresetParser {
public:
    struct VersionProbe {
        std::optional<std::string> version;
    };

    // Throws PresetParserError (unsupported version, with the text as found) or PresetDecodingError.
    static Preset parse(std::string_view text);
    static Preset parse(std::span<const uint8_t> bytes);

    // Whether the document loads: success, unsupportedVersion with the version as found, or
    // corruptData. Both editors judge a restored project's sequencer half by it.
    static PresetLoadOutcome check(std::span<const uint8_t> bytes);

    // Reads only the member "version" of the top-level object (absent or null: no version).
    static VersionProbe probeVersion(std::string_view text);
};

// Upgrades a document read in the version with this index (0 = "v1") to "v14".
Preset migratePreset(Preset preset, size_t versionIndex);
// Every pattern of every track gets the default lane of each kind it lacks.
Preset completeLanes(Preset preset);

// The single upgrade steps, exposed for tests.
void migrateToV3(Preset& preset);
void migrateToV4(Preset& preset);
void migrateToV6(Preset& preset);
void migrateToV7(Preset& preset);

} // namespace kep
