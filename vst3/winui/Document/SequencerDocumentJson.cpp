/*
 * Writes the sequencer document to JSON and builds default documents. Each enumerated field is
 * written as text from a fixed table, and numeric fields are forced into their written ranges.
 * writeSequencerDocumentJson descends through tracks, patterns and lanes via writeTrackJson,
 * writePatternJson and writeLaneJson, and through chord presets via writeChordPresetJson.
 * parseTrackWithLaneDefaults works the other way: it wraps one track in a minimal document and
 * hands that document to readSequencerDocument.
 */
#include "vst3/winui/Document/SequencerDocumentJson.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "platform/Json.h"
#include "platform/Text.h"
#include "vst3/winui/Document/EditorPresetJson.h"

namespace kep::vst3::winui {

namespace {

using json = nlohmann::json;

// Array index is the stored number: controlTargetA 3 writes "loop".
constexpr std::array<std::string_view, 12> kControlTargets = {"off", "start", "end",     "loop",    "hpf",   "lpf",
                                                              "attack", "release", "pan", "level", "loop_mode", "fine"};
constexpr std::array<std::string_view, 4> kFillModes = {"empty", "circular", "circular_oct_up", "circular_oct_down"};
constexpr std::array<std::string_view, 6> kDirections = {"forward", "backward",  "ping_pong",
                                                         "ping_pong_2", "random", "smart_random"};
constexpr std::array<std::string_view, kSequencerLaneKinds> kLaneNames = {
    "gate", "tie", "notes", "fix", "octave", "velocity", "length", "probability", "cc_a", "cc_b"};
// Picked by track number with (n - 1) % 6, so track 7 gets the first colour again.
constexpr std::array<int32_t, 6> kTrackColours = {0x5394A7, 0xA45B5E, 0x6EA49B, 0xAEA892, 0x887A96, 0xCBCACB};

// Out-of-range values write the first entry, so direction 9 or -1 writes "forward".
template <size_t N>
std::string_view sequencerTextOf(const std::array<std::string_view, N>& texts, int32_t value) {
    return value >= 0 && static_cast<size_t>(value) < N ? texts[value] : texts[0];
}

json integers(const std::vector<int32_t>& values) {
    json array = json::array();
    for (const int32_t v : values) array.push_back(v);
    return array;
}

// Anything but 1, 4, 8 or 16 is written as 16.
int32_t launchResolutionForWriting(int32_t value) {
    return (value == 1 || value == 4 || value == 8 || value == 16) ? value : 16;
}

// Kept only within -99..299 when r % 100 is 1, 2, 4, 8, 16 or 32: 116 and 104 are kept, while 3
// and 400 write 16. For a negative value the remainder keeps its sign, so -16 gives -16 and writes
// 16.
int32_t patternResolutionForWriting(int32_t r) {
    if (r < -99 || r > 299) return 16;
    const int32_t n = r % 100;
    return (n == 1 || n == 2 || n == 4 || n == 8 || n == 16 || n == 32) ? r : 16;
}

// Every lane at its kind's default, direction 0 and resolution 16; makeDefaultSequencerDocument
// copies it into each new pattern.
SequencerPattern defaultPattern() {
    SequencerPattern pattern;
    for (int k = 0; k < kSequencerLaneKinds; ++k) pattern.lanes[k] = defaultSequencerLane(k);
    pattern.direction = 0;
    pattern.resolution = 16;
    return pattern;
}

} // namespace

// fix 1, velocity 100, length 75, and 0 for every other kind.
int32_t laneDefaultValue(int32_t kind) {
    switch (kind) {
    case kLaneFix: return 1;
    case kLaneVelocity: return 100;
    case kLaneLength: return 75;
    default: return 0;
    }
}

bool isDefaultLane(const SequencerLane& lane, int32_t kind) {
    // Default means exactly 64 steps with lastStep 16, each step at the kind's value; a chord lane
    // must also hold at most one note per step.
    if (lane.lastStep != 16 || lane.steps.size() != 64) return false;
    const int32_t value = laneDefaultValue(kind);
    if (!std::all_of(lane.steps.begin(), lane.steps.end(), [value](int32_t v) { return v == value; })) return false;
    if (lane.holdsChords)
        for (const auto& notes : lane.stepNotes)
            if (notes.size() > 1) return false;
    return true;
}

json writeLaneJson(const SequencerLane& lane) {
    json o = json::object();
    o["lastStep"] = lane.lastStep;
    const auto count = static_cast<int32_t>(lane.steps.size());
    bool chordSteps = false;
    if (lane.holdsChords)
        for (int32_t i = 0; i < count && !chordSteps; ++i) chordSteps = collectStepNotes(lane, i).size() != 1;
    if (chordSteps) {
        json steps = json::array();
        for (int32_t i = 0; i < count; ++i) {
            std::vector<int32_t> notes = collectStepNotes(lane, i);
            // An empty step still writes one entry, and the first entry is overwritten by
            // steps[i], so each inner array starts with the step's own value.
            if (notes.empty()) notes.push_back(lane.steps[i]);
            notes.front() = lane.steps[i];
            steps.push_back(integers(notes));
        }
        o["steps"] = std::move(steps);
    } else {
        o["steps"] = integers(lane.steps);
    }
    return o;
}

json writePatternJson(const SequencerPattern& pattern) {
    json o = json::object();
    json lanes = json::array();
    for (int32_t k = 0; k < kSequencerLaneKinds; ++k) {
        // The fix lane is written even at its default; any other lane still at its default is left
        // out.
        if (k != kLaneFix && isDefaultLane(pattern.lanes[k], k)) continue;
        // Lanes form one flat array alternating name and object, such as ["fix", {...},
        // "velocity", {...}].
        lanes.push_back(kLaneNames[k]);
        lanes.push_back(writeLaneJson(pattern.lanes[k]));
    }
    o["lanes"] = std::move(lanes);
    o["direction"] = sequencerTextOf(kDirections, pattern.direction);
    o["resolution"] = patternResolutionForWriting(pattern.resolution);
    return o;
}

json writeTrackJson(const SequencerTrack& t) {
    json o = json::object();
    // A track without an id gets a freshly generated one on every write, so writing the same
    // id-less track twice gives different ids.
    o["id"] = t.id.empty() ? makeUuidV4() : t.id;
    o["name"] = t.name;
    o["mute"] = t.mute;
    o["solo"] = t.solo;
    o["chromatic"] = t.chromatic;
    o["poly"] = t.poly;
    // 0x1000000 writes 0xFFFFFF and negatives write 0; octave, transpose, channel, ccA and ccB
    // below are written without clamping.
    o["accent_color"] = std::clamp(t.accentColor, 0, 0xFFFFFF);
    o["liveCCA"] = std::clamp(t.liveCCA, 0, 127);
    o["liveCCB"] = std::clamp(t.liveCCB, 0, 127);
    o["portamentoCC"] = std::clamp(t.portamentoCC, 0, 127);
    o["portamentoOnValue"] = std::clamp(t.portamentoOnValue, 0, 127);
    o["portamentoOffValue"] = std::clamp(t.portamentoOffValue, 0, 127);
    o["octave"] = t.octave;
    o["transpose"] = t.transpose;
    o["midiOutputChannel"] = t.midiOutputChannel;
    o["ccA"] = t.ccA;
    o["ccB"] = t.ccB;
    // An offset of 350 writes 200 and -500 writes -200.
    o["midiOutOffsetMs"] = std::clamp(t.midiOutOffsetMs, -200, 200);
    o["outputChord"] = integers(t.outputChord);
    o["control_a_target"] = sequencerTextOf(kControlTargets, t.controlTargetA);
    o["control_b_target"] = sequencerTextOf(kControlTargets, t.controlTargetB);
    o["fillEmpty"] = sequencerTextOf(kFillModes, t.fillMode);
    json patterns = json::array();
    for (const SequencerPattern& pattern : t.patterns) patterns.push_back(writePatternJson(pattern));
    o["patterns"] = std::move(patterns);
    return o;
}

json writeChordPresetJson(const SequencerChordPreset& preset) {
    json o = json::object();
    // Cut on a character boundary: a split character would make the name invalid UTF-8.
    o["name"] = preset.name.size() > 30 ? platform::truncateUtf8Bytes(preset.name, 30) : preset.name;
    o["chord"] = integers(preset.chord);
    json patterns = json::array();
    // One entry per track index, the pattern slot when set and null otherwise, so the array always
    // holds kSequencerTracks entries.
    for (int t = 0; t < kSequencerTracks; ++t) {
        if (preset.slotSet[t]) patterns.push_back(preset.patternSlots[t]);
        else patterns.push_back(nullptr);
    }
    o["patterns"] = std::move(patterns);
    return o;
}

json writeSequencerDocumentJson(const SequencerDocument& d) {
    json o = json::object();
    o["version"] = "v14";
    o["notesPoolInput"] = d.notesPoolInput == 1 ? "midi_in" : "internal_chord";
    o["notesPool"] = integers(d.notesPool);
    o["swing_percent"] = std::clamp(d.swingPercent, 50, 75);
    // Null unless the flag is set and the index lies within 0..7.
    if (d.hasCurrentSceneIndex && d.currentSceneIndex >= 0 && d.currentSceneIndex <= 7) {
        o["current_scene_index"] = d.currentSceneIndex;
    } else {
        o["current_scene_index"] = nullptr;
    }
    if (d.hasCurrentTrackPatternIndices) {
        // One index for each track, up to kSequencerTracks; a track past the stored list writes 0,
        // and each value is clamped to 0..7.
        const size_t n = std::min<size_t>(d.tracks.size(), kSequencerTracks);
        json indices = json::array();
        for (size_t i = 0; i < n; ++i) {
            const int32_t v = i < d.currentTrackPatternIndices.size() ? d.currentTrackPatternIndices[i] : 0;
            indices.push_back(std::clamp(v, 0, 7));
        }
        o["current_track_pattern_indices"] = std::move(indices);
    }
    o["scene_launch_resolution"] = launchResolutionForWriting(d.sceneLaunchResolution);
    o["pattern_launch_resolution"] = launchResolutionForWriting(d.patternLaunchResolution);
    o["resync_on_new_scene"] = d.resyncOnNewScene;
    json presets = json::array();
    for (const SequencerChordPreset& preset : d.chordPresets) presets.push_back(writeChordPresetJson(preset));
    o["chordPresets"] = std::move(presets);
    json tracks = json::array();
    for (const SequencerTrack& track : d.tracks) tracks.push_back(writeTrackJson(track));
    o["tracks"] = std::move(tracks);
    return o;
}

SequencerDocument makeDefaultSequencerDocument(int trackCount) {
    // Asking for 0 tracks gives 1, and anything above kSequencerTracks gives kSequencerTracks.
    trackCount = std::clamp(trackCount, 1, kSequencerTracks);
    SequencerDocument d;
    d.version = "v14";
    d.notesPoolInput = 0;
    d.swingPercent = 50;
    d.currentSceneIndex = 0;
    d.hasCurrentSceneIndex = true;
    d.hasCurrentTrackPatternIndices = false;
    d.sceneLaunchResolution = 1;
    d.patternLaunchResolution = 1;
    d.resyncOnNewScene = false;
    // Eight empty chord presets.
    d.chordPresets.assign(8, SequencerChordPreset{});
    const SequencerPattern pattern = defaultPattern();
    for (int n = 1; n <= trackCount; ++n) {
        SequencerTrack t;
        t.id = makeUuidV4();
        t.name = "Track " + std::to_string(n);
        t.accentColor = kTrackColours[(n - 1) % 6];
        t.midiOutputChannel = n;
        t.midiOutOffsetMs = 0;
        t.ccA = 1;
        t.ccB = 2;
        t.controlTargetA = 0;
        t.controlTargetB = 0;
        t.portamentoCC = 0;
        t.portamentoOnValue = 127;
        t.portamentoOffValue = 0;
        // fillMode 2 writes "circular_oct_up".
        t.fillMode = 2;
        // Each track gets eight copies of the same default pattern.
        t.patterns.assign(8, pattern);
        d.tracks.push_back(std::move(t));
    }
    return d;
}

bool parseTrackWithLaneDefaults(const json& value, SequencerTrack& track) {
    if (!value.is_object()) return false;
    // The engine's document reader reads tracks; a one-track document around this one lets it read
    // the track with every lane the JSON leaves out set to its kind's default.
    json document = json::object();
    // The version, pool input and empty pools give the reader a whole document whose only content
    // is the one track.
    document["version"] = "v14";
    document["notesPoolInput"] = "internal_chord";
    document["notesPool"] = json::array();
    document["chordPresets"] = json::array();
    document["tracks"] = json::array({value});
    const std::string text = writeJsonCompact(document);
    SequencerDocument read;
    // A failed read, or a result without exactly one track, leaves `track` untouched and returns
    // false.
    if (readSequencerDocument(reinterpret_cast<const uint8_t*>(text.data()), text.size(), read) != kDocumentRead ||
        read.tracks.size() != 1)
        return false;
    track = std::move(read.tracks.front());
    return true;
}

} // namespace kep::vst3::winui
