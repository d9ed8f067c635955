/*
 * Turns sequencer JSON, as text or bytes, into an in-memory preset at the current version. parse
 * reads the JSON once, maps the lower-cased top-level "version" to an index, reads the document
 * through PresetJson, then runs migratePreset from that index and completeLanes last. check runs
 * parse and turns its exceptions into a load outcome.
 */
#include "Shared/Sequencer/PresetParser.h"

#include "Shared/Sequencer/PresetDecodingError.h"
#include "Shared/Sequencer/PresetJson.h"
#include "Shared/Sequencer/PresetParserError.h"
#include "Shared/Sequencer/PresetVersion.h"
#include "Shared/Sequencer/Skin.h"

#include "platform/Json.h"
#include "platform/Text.h"

#include <algorithm>

namespace kep {

namespace {

// An absent or null version gives an empty probe; a non-object document or a version that is not a
// string is refused as undecodable.
PresetParser::VersionProbe probe(const nlohmann::json& document)
{
    if (!document.is_object())
        throw PresetDecodingError("document: expected an object");
    PresetParser::VersionProbe result;
    const auto it = document.find("version");
    if (it == document.end() || it->is_null())
        return result;
    if (!it->is_string())
        throw PresetDecodingError("version: expected a string");
    result.version = it->get<std::string>();
    return result;
}

nlohmann::json parseJson(std::string_view text)
{
    auto document = platform::json::parse(text);
    if (!document)
        throw PresetDecodingError("the data is not valid JSON");
    return std::move(*document);
}

} // namespace

PresetParser::VersionProbe PresetParser::probeVersion(std::string_view text)
{
    return probe(parseJson(text));
}

Preset PresetParser::parse(std::span<const uint8_t> bytes)
{
    return parse(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

PresetLoadOutcome PresetParser::check(std::span<const uint8_t> bytes)
{
    try {
        (void)parse(bytes);
        return PresetLoadOutcome::success();
    } catch (const PresetParserError& error) {
        return PresetLoadOutcome::unsupportedVersion(error.version());
    } catch (const std::exception&) {
        return PresetLoadOutcome::corruptData();
    }
}

Preset PresetParser::parse(std::string_view text)
{
    // One JSON parse serves both the version probe and the document read.
    const nlohmann::json document = parseJson(text);
    const VersionProbe version = probe(document);
    size_t versionIndex = 0;
    // A missing, null or empty version leaves index 0, so the document runs every upgrade step.
    // Otherwise the text is lower-cased first: "V7" finds index 6, while "v15" finds
    // kPresetVersionCount and is refused with "v15" as written.
    if (version.version && !version.version->empty()) {
        versionIndex = presetVersionIndex(platform::asciiLowercased(*version.version));
        if (versionIndex >= kPresetVersionCount)
            throw PresetParserError::unsupportedVersion(*version.version);
    }
    // Lanes are read as the document holds them so the upgrade steps can tell an absent lane from
    // a written one; completeLanes fills the gaps only afterwards.
    Preset preset = PresetJson::fromJson(document);
    return completeLanes(migratePreset(std::move(preset), versionIndex));
}

void migrateToV3(Preset& preset)
{
    // Accents go by track position and cycle through the default skin's palette: with four colours
    // the fifth track gets the first one, and an empty palette gives 0.
    const auto& palette = Skin::defaultSkin().trackAccents;
    for (size_t i = 0; i < preset.tracks.size(); ++i)
        preset.tracks[i].accentColorHex = palette.empty() ? 0 : palette[i % palette.size()];
}

void migrateToV4(Preset& preset)
{
    for (Track& track : preset.tracks) {
        for (Pattern& pattern : track.patterns) {
            const auto it = pattern.lanes.find(LaneKind::notes);
            // Only notes lanes without chords are converted, one single-note chord per step value,
            // so a second run changes nothing.
            if (it == pattern.lanes.end() || it->second.noteStepChords)
                continue;
            Lane& lane = it->second;
            std::vector<NoteChord> chords;
            chords.reserve(lane.steps.size());
            for (int64_t step : lane.steps)
                chords.push_back(NoteChord{step});
            lane.noteStepChords = std::move(chords);
        }
    }
}

void migrateToV6(Preset& preset)
{
    for (Track& track : preset.tracks) {
        for (Pattern& pattern : track.patterns) {
            const auto it = pattern.lanes.find(LaneKind::tie);
            if (it == pattern.lanes.end())
                continue;
            // Any nonzero tie value becomes 2: steps {0, 1, 3} become {0, 2, 2}.
            for (int64_t& step : it->second.steps)
                step = step != 0 ? 2 : 0;
        }
    }
}

void migrateToV7(Preset& preset)
{
    constexpr size_t kFixSteps = 64;
    for (Track& track : preset.tracks) {
        const int64_t chromatic = track.legacyChromatic ? 1 : 0;
        for (Pattern& pattern : track.patterns) {
            const Lane* notes = pattern.findLane(LaneKind::notes);
            // The fix lane's last step follows the notes lane, 16 without one, clamped to 1..64.
            // An existing fix lane is cut to 64 steps, reduced to 0 or 1 and padded with 0;
            // otherwise every step repeats the track's legacy chromatic flag, which is cleared
            // afterwards.
            const int64_t lastStep = std::clamp<int64_t>(notes ? notes->lastStep : 16, 1, 64);
            Lane fix;
            const auto existing = pattern.lanes.find(LaneKind::fix);
            if (existing != pattern.lanes.end()) {
                fix = existing->second;
                if (fix.steps.size() > kFixSteps)
                    fix.steps.resize(kFixSteps);
                for (int64_t& step : fix.steps)
                    step = step != 0 ? 1 : 0;
                fix.steps.resize(kFixSteps, 0);
            } else {
                fix.steps.assign(kFixSteps, chromatic);
                fix.noteStepChords.reset();
            }
            fix.lastStep = lastStep;
            pattern.lanes.insert_or_assign(LaneKind::fix, std::move(fix));
        }
        track.legacyChromatic = false;
    }
}

Preset migratePreset(Preset preset, size_t versionIndex)
{
    // Step k leaves version k + 1; a document runs every step from its own version on.
    for (size_t from = versionIndex; from + 1 < kPresetVersionCount; ++from) {
        // Example: a "v5" document (index 4) runs from 4 to 12 and meets cases 5 and 6, so only
        // migrateToV6 and migrateToV7 change it; a "v14" document runs no step but still gets the
        // current version name.
        switch (from + 1) {
        case 2: migrateToV3(preset); break;
        case 3: migrateToV4(preset); break;
        case 5: migrateToV6(preset); break;
        case 6: migrateToV7(preset); break;
        default: break;
        }
    }
    preset.version = std::string(kCurrentPresetVersion);
    return preset;
}

Preset completeLanes(Preset preset)
{
    for (Track& track : preset.tracks) {
        for (Pattern& pattern : track.patterns)
            pattern.fillMissingLanes();
    }
    return preset;
}

} // namespace kep
