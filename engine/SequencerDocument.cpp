/*
 * Turns a saved sequencer JSON document into a SequencerDocument and that document into playback
 * configurations. Reading checks each required field and fails the whole document on the first bad
 * one, records which lanes every pattern actually held, and then runs version upgrades that use
 * that record to bring older documents up to v14. buildSequencerConfig picks one pattern per
 * track, either from the caller's indices or from a scene's slots, and clamps every value into the
 * range playback uses. buildSceneLaunchSet runs that build once for each of the first eight chord
 * presets and encodes each result as a config buffer.
 */
#include "engine/SequencerDocument.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <random>
#include <string_view>

#include <nlohmann/json.hpp>

namespace kep {

namespace {

using json = nlohmann::json;

// Each name's position is the lane index that laneIndex returns and that pattern.lanes is indexed
// by.
constexpr std::string_view kLaneNames[kSequencerLaneKinds] = {"gate",   "tie",      "notes",  "fix",
                                                              "octave", "velocity", "length", "probability",
                                                              "cc_a",   "cc_b"};

// Control targets in the engine's numbering of control-modulation indexes.
constexpr std::pair<std::string_view, int32_t> kControlTargets[] = {
    {"off", 0}, {"start", 1},   {"end", 2},     {"loop", 3},  {"hpf", 4},        {"lpf", 5},
    {"attack", 6}, {"release", 7}, {"pan", 8}, {"level", 9}, {"loop_mode", 10}, {"fine", 11}};

// The position of a name is the stored fillMode: "empty" is 0, "circular" 1, "circular_oct_up" 2,
// "circular_oct_down" 3.
constexpr std::string_view kFillModeNames[] = {"empty", "circular", "circular_oct_up", "circular_oct_down"};

// A direction string not listed here leaves the pattern's direction at 0.
constexpr std::pair<std::string_view, int32_t> kDirectionNames[] = {
    {"backward", 1}, {"ping_pong", 2}, {"ping_pong_2", 3}, {"random", 4}, {"smart_random", 5}};

// Accent colours given by track index modulo 6 to documents of version 2 or older; track 7 gets
// the first colour again.
constexpr int32_t kPalette[6] = {0x5394A7, 0xA45B5E, 0x6EA49B, 0xAEA892, 0x887A96, 0xCBCACB};

// Integers of any size are read saturated to int64; floating-point numbers are not integers.
std::optional<int64_t> asInteger(const json& value) {
    // The unsigned case must be tested first, because nlohmann's is_number_integer is also true
    // for unsigned values that may exceed int64; for example 2^64-1 reads as INT64_MAX.
    if (value.is_number_unsigned()) {
        const uint64_t u = value.get<uint64_t>();
        return u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) ? std::numeric_limits<int64_t>::max()
                                                                              : static_cast<int64_t>(u);
    }
    // Booleans, floats, strings and null all yield nullopt.
    if (value.is_number_integer()) return value.get<int64_t>();
    return std::nullopt;
}

int32_t clamp32(int64_t v, int64_t lo, int64_t hi) { return static_cast<int32_t>(std::clamp(v, lo, hi)); }
int32_t saturate32(int64_t v) {
    return clamp32(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
}

const json* find(const json& object, std::string_view key) {
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

// The first of the keys that holds an integer.
std::optional<int64_t> integerMember(const json& object, std::string_view key, std::string_view legacy = {}) {
    // A primary key holding a non-integer falls through to the legacy key, so {"swing_percent":
    // "x", "swingPercent": 60} yields 60.
    if (const json* v = find(object, key); v != nullptr)
        if (auto i = asInteger(*v)) return i;
    if (!legacy.empty())
        if (const json* v = find(object, legacy); v != nullptr) return asInteger(*v);
    return std::nullopt;
}

// Only JSON booleans count; 0 or 1 under these keys is treated as absent.
std::optional<bool> booleanMember(const json& object, std::string_view key, std::string_view legacy = {}) {
    if (const json* v = find(object, key); v != nullptr && v->is_boolean()) return v->get<bool>();
    if (!legacy.empty())
        if (const json* v = find(object, legacy); v != nullptr && v->is_boolean()) return v->get<bool>();
    return std::nullopt;
}

// A non-array leaves out untouched, but a non-integer element returns false with out already
// partly filled. Elements saturate to int32, so 5000000000 becomes 2147483647.
bool readIntegerArray(const json& value, std::vector<int32_t>& out) {
    if (!value.is_array()) return false;
    out.clear();
    out.reserve(value.size());
    for (const json& element : value) {
        const auto i = asInteger(element);
        if (!i) return false;
        out.push_back(saturate32(*i));
    }
    return true;
}

// The last two digits name the note division and the hundreds digit its variant: 216 passes (16),
// while 103, 0 and 300 fail.
bool isValidResolution(int64_t code) {
    if (code < 0 || code > 299) return false;
    const int64_t n = code % 100;
    return n == 1 || n == 2 || n == 4 || n == 8 || n == 16 || n == 32;
}

// Only 1, 4, 8 and 16 are accepted; a missing value or anything else, such as 32 or 216, becomes
// 16.
int32_t launchResolution(std::optional<int64_t> value) {
    if (!value) return 16;
    return (*value == 1 || *value == 4 || *value == 8 || *value == 16) ? static_cast<int32_t>(*value) : 16;
}

// Only ASCII space, tab, CR and LF are trimmed.
bool isTrimmedSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Cuts to at most maxBytes without splitting a UTF-8 sequence.
std::string cutUtf8(std::string_view text, size_t maxBytes) {
    // Indexing text[maxBytes] below is in range because this check has already ensured the text is
    // longer than maxBytes.
    if (text.size() <= maxBytes) return std::string(text);
    size_t end = maxBytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return std::string(text.substr(0, end));
}

std::string trimmedName(const std::string& name) {
    size_t begin = 0;
    size_t end = name.size();
    while (begin < end && isTrimmedSpace(name[begin])) ++begin;
    while (end > begin && isTrimmedSpace(name[end - 1])) --end;
    // Trimming happens before cutting, so leading spaces never use up the 30-byte limit.
    return cutUtf8(std::string_view(name).substr(begin, end - begin), 30);
}

bool readLane(const json& value, SequencerLane& lane) {
    if (!value.is_object()) return false;
    const json* lastStep = find(value, "lastStep");
    const json* steps = find(value, "steps");
    // lastStep is stored here unclamped; buildSequencerConfig clamps it to 1..64 later.
    if (lastStep == nullptr || steps == nullptr || !steps->is_array()) return false;
    const auto last = asInteger(*lastStep);
    if (!last) return false;
    lane.lastStep = saturate32(*last);
    lane.steps.clear();
    lane.stepNotes.clear();
    // The first element decides the form: an empty array or a flat first value reads as plain
    // steps. [[0,4],[7]] reads as chords, while [[0],5] fails because 5 is not an array.
    if (steps->empty() || !steps->front().is_array()) {
        lane.holdsChords = false;
        return readIntegerArray(*steps, lane.steps);
    }
    lane.holdsChords = true;
    lane.steps.reserve(steps->size());
    lane.stepNotes.reserve(steps->size());
    for (const json& element : *steps) {
        std::vector<int32_t> notes;
        if (!readIntegerArray(element, notes)) return false;
        // An empty chord becomes a single 0, so steps always has one root per step and flat
        // readers see the first note.
        if (notes.empty()) notes.push_back(0);
        lane.steps.push_back(notes.front());
        lane.stepNotes.push_back(std::move(notes));
    }
    return true;
}

// The match is exact and case-sensitive; -1 makes readPattern reject the whole pattern.
int laneIndex(const json& name) {
    if (!name.is_string()) return -1;
    const std::string& text = name.get_ref<const std::string&>();
    for (int k = 0; k < kSequencerLaneKinds; ++k)
        if (text == kLaneNames[k]) return k;
    return -1;
}

bool readPattern(const json& value, SequencerPattern& pattern, std::array<bool, kSequencerLaneKinds>& present) {
    if (!value.is_object()) return false;
    // Every lane is reset to its default first, so a lane the JSON omits plays defaults, and
    // present marks only the lanes that were read.
    for (int k = 0; k < kSequencerLaneKinds; ++k) pattern.lanes[k] = defaultSequencerLane(k);
    present.fill(false);
    const json* lanes = find(value, "lanes");
    if (lanes == nullptr) return false;
    if (lanes->is_object()) {
        for (const auto& [name, lane] : lanes->items()) {
            const int k = laneIndex(json(name));
            if (k < 0 || !readLane(lane, pattern.lanes[k])) return false;
            present[k] = true;
        }
    } else if (lanes->is_array()) {
        if (lanes->size() % 2 != 0) return false;
        for (size_t i = 0; i < lanes->size(); i += 2) {
            const int k = laneIndex((*lanes)[i]);
            if (k < 0 || !readLane((*lanes)[i + 1], pattern.lanes[k])) return false;
            present[k] = true;
        }
    } else {
        return false;
    }
    pattern.direction = 0;
    if (const json* direction = find(value, "direction"); direction != nullptr && direction->is_string()) {
        const std::string& text = direction->get_ref<const std::string&>();
        for (const auto& [name, code] : kDirectionNames)
            if (text == name) pattern.direction = code;
    }
    pattern.resolution = 16;
    // A missing or invalid pattern resolution leaves 16.
    if (const auto resolution = integerMember(value, "resolution"); resolution && isValidResolution(*resolution))
        pattern.resolution = static_cast<int32_t>(*resolution);
    return true;
}

// Which lanes each pattern of each track held, for the upgrades.
using LanePresence = std::vector<std::vector<std::array<bool, kSequencerLaneKinds>>>;

bool readTrack(const json& value, SequencerTrack& track, std::vector<std::array<bool, kSequencerLaneKinds>>& presence) {
    if (!value.is_object()) return false;
    const json* id = find(value, "id");
    // A track without a string id gets a fresh random one, so the same document reads with
    // different ids each time.
    track.id = (id != nullptr && id->is_string()) ? id->get<std::string>() : makeUuidV4();
    const json* name = find(value, "name");
    if (name == nullptr || !name->is_string()) return false;
    track.name = name->get<std::string>();
    // Optional flags and numbers that are absent or of the wrong type keep the values the track
    // already holds.
    if (auto v = booleanMember(value, "mute")) track.mute = *v;
    if (auto v = booleanMember(value, "solo")) track.solo = *v;
    if (auto v = booleanMember(value, "chromatic")) track.chromatic = *v;
    if (auto v = booleanMember(value, "poly")) track.poly = *v;
    if (auto v = integerMember(value, "accent_color", "accentColorHex")) track.accentColor = clamp32(*v, 0, 0xFFFFFF);
    if (auto v = integerMember(value, "liveCCA")) track.liveCCA = clamp32(*v, 0, 127);
    if (auto v = integerMember(value, "liveCCB")) track.liveCCB = clamp32(*v, 0, 127);

    const json* octave = find(value, "octave");
    const json* transpose = find(value, "transpose");
    const json* channel = find(value, "midiOutputChannel");
    const json* ccA = find(value, "ccA");
    const json* ccB = find(value, "ccB");
    // All five must be present and integral, or the track fails. The dereferences of asInteger
    // below rely on this check.
    for (const json* required : {octave, transpose, channel, ccA, ccB})
        if (required == nullptr || !asInteger(*required)) return false;
    track.octave = saturate32(*asInteger(*octave));
    track.transpose = saturate32(*asInteger(*transpose));
    track.midiOutputChannel = saturate32(*asInteger(*channel));
    track.ccA = saturate32(*asInteger(*ccA));
    track.ccB = saturate32(*asInteger(*ccB));
    const json* outputChord = find(value, "outputChord");
    if (outputChord == nullptr || !readIntegerArray(*outputChord, track.outputChord)) return false;
    if (auto v = integerMember(value, "midiOutOffsetMs")) track.midiOutOffsetMs = clamp32(*v, -200, 200);

    // The targets are optional, but when present they must be a known name; "lpf" sets 5, and an
    // unknown string rejects the track. buildSequencerConfig later uses this number as the track's
    // CC number.
    for (const auto& [key, target] : {std::pair{"control_a_target", &track.controlTargetA},
                                      std::pair{"control_b_target", &track.controlTargetB}}) {
        const json* v = find(value, key);
        if (v == nullptr) continue;
        if (!v->is_string()) return false;
        const std::string& text = v->get_ref<const std::string&>();
        bool known = false;
        for (const auto& [targetName, number] : kControlTargets) {
            if (text == targetName) {
                *target = number;
                known = true;
            }
        }
        if (!known) return false;
    }
    if (auto v = integerMember(value, "portamentoCC")) track.portamentoCC = clamp32(*v, 0, 127);
    if (auto v = integerMember(value, "portamentoOnValue")) track.portamentoOnValue = clamp32(*v, 0, 127);
    if (auto v = integerMember(value, "portamentoOffValue")) track.portamentoOffValue = clamp32(*v, 0, 127);

    const json* fill = find(value, "fillEmpty");
    if (fill == nullptr || !fill->is_string()) return false;
    const std::string& fillText = fill->get_ref<const std::string&>();
    // fillEmpty is required and stored as its table position, so "circular_oct_up" becomes
    // fillMode 2.
    const auto fillIt = std::find(std::begin(kFillModeNames), std::end(kFillModeNames), fillText);
    if (fillIt == std::end(kFillModeNames)) return false;
    track.fillMode = static_cast<int32_t>(fillIt - std::begin(kFillModeNames));

    const json* patterns = find(value, "patterns");
    if (patterns == nullptr || !patterns->is_array()) return false;
    track.patterns.resize(patterns->size());
    // presence is sized like patterns so that upgrade can index presence[track][pattern].
    presence.resize(patterns->size());
    for (size_t i = 0; i < patterns->size(); ++i)
        if (!readPattern((*patterns)[i], track.patterns[i], presence[i])) return false;

    // A track-level resolution overrides every pattern's own resolution, and an invalid one sets
    // all of them to 16 even where a pattern held 8.
    if (const auto resolution = integerMember(value, "resolution")) {
        const int32_t code = isValidResolution(*resolution) ? static_cast<int32_t>(*resolution) : 16;
        for (SequencerPattern& pattern : track.patterns) pattern.resolution = code;
    }
    return true;
}

bool readChordPreset(const json& value, SequencerChordPreset& preset) {
    // A bare array is the chord alone; its name is not trimmed on this path.
    if (value.is_array()) return readIntegerArray(value, preset.chord);
    if (!value.is_object()) return false;
    if (const json* name = find(value, "name"); name != nullptr) {
        if (!name->is_string()) return false;
        preset.name = name->get<std::string>();
    }
    if (const json* chord = find(value, "chord"); chord != nullptr && !chord->is_null())
        if (!readIntegerArray(*chord, preset.chord)) return false;
    if (const json* patterns = find(value, "patterns"); patterns != nullptr && !patterns->is_null()) {
        if (!patterns->is_array()) return false;
        for (size_t t = 0; t < patterns->size(); ++t) {
            const json& element = (*patterns)[t];
            if (element.is_null()) continue;
            const auto number = asInteger(element);
            if (!number) return false;
            // Slots are kept only for the first six tracks and values 1..8. For example, [3, null,
            // 9] sets slot 0 to 3, leaves slot 1 unset and ignores the 9.
            if (t < static_cast<size_t>(kSequencerTracks) && *number >= 1 && *number <= 8) {
                preset.patternSlots[t] = static_cast<int32_t>(*number);
                preset.slotSet[t] = true;
            }
        }
    }
    preset.name = trimmedName(preset.name);
    return true;
}

// "v" followed by decimal digits; the version number, or 0 when it is not of that form.
int64_t versionNumber(const std::string& text) {
    // "v14" gives 14, while "v", "v1x" and "14" give 0. The value is capped at 1000000 at each
    // digit so a long digit string cannot overflow.
    if (text.size() < 2 || text[0] != 'v') return 0;
    int64_t value = 0;
    for (size_t i = 1; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return 0;
        value = std::min<int64_t>(value * 10 + (text[i] - '0'), 1000000);
    }
    return value;
}

// Every step whose threshold the version is at or below runs, in order. A v3 document therefore
// gets the chord, tie and fix upgrades but keeps its accent colours, while a v1 document gets all
// four.
void upgrade(SequencerDocument& document, int64_t version, const LanePresence& presence) {
    for (size_t i = 0; i < document.tracks.size(); ++i) {
        SequencerTrack& track = document.tracks[i];
        if (version <= 2) track.accentColor = kPalette[i % 6];
        for (size_t p = 0; p < track.patterns.size(); ++p) {
            SequencerPattern& pattern = track.patterns[p];
            const auto& present = presence[i][p];
            if (version <= 3) {
                SequencerLane& notes = pattern.lanes[kLaneNotes];
                if (!notes.holdsChords) {
                    notes.holdsChords = true;
                    notes.stepNotes.clear();
                    // Each flat note becomes a one-note chord, so [0, 4] becomes [[0], [4]].
                    for (const int32_t v : notes.steps) notes.stepNotes.push_back({v});
                }
            }
            if (version <= 5)
                for (int32_t& tie : pattern.lanes[kLaneTie].steps)
                    if (tie != 0) tie = 2;
            if (version <= 6) {
                SequencerLane& fix = pattern.lanes[kLaneFix];
                if (present[kLaneFix]) {
                    // A fix lane that was present is cut to 64 steps, reduced to 0 or 1 and padded
                    // with 0, so [3, 0, -1] becomes 1, 0, 1 followed by 61 zeros. A missing lane
                    // copies the track's chromatic flag into all 64 steps.
                    fix.steps.resize(std::min<size_t>(fix.steps.size(), 64));
                    for (int32_t& v : fix.steps) v = v != 0 ? 1 : 0;
                    fix.steps.resize(64, 0);
                } else {
                    fix.steps.assign(64, track.chromatic ? 1 : 0);
                }
                fix.holdsChords = false;
                fix.stepNotes.clear();
                // The fix lane takes its length from the notes lane, clamped to 1..64.
                fix.lastStep = std::clamp(pattern.lanes[kLaneNotes].lastStep, 1, 64);
            }
        }
        // This must come after the pattern loop, because the fix fill above reads chromatic.
        if (version <= 6) track.chromatic = false;
    }
}

} // namespace

SequencerLane defaultSequencerLane(int32_t kind) {
    SequencerLane lane;
    lane.lastStep = 16;
    int32_t value = 0;
    // Fix defaults to 1, velocity to 100 and length to 75; every other lane defaults to 0.
    if (kind == kLaneFix) value = 1;
    else if (kind == kLaneVelocity) value = 100;
    else if (kind == kLaneLength) value = 75;
    lane.steps.assign(64, value);
    if (kind == kLaneNotes) {
        lane.holdsChords = true;
        lane.stepNotes.assign(64, std::vector<int32_t>{0});
    }
    return lane;
}

int32_t readSequencerDocument(const uint8_t* bytes, size_t length, SequencerDocument& result,
                              std::string* unsupportedVersion) {
    if (bytes == nullptr || length == 0) return kDocumentInvalid;
    // With exceptions off, malformed JSON parses to a discarded value, which fails the object
    // check and reads as invalid.
    return readSequencerDocument(json::parse(bytes, bytes + length, nullptr, false), result, unsupportedVersion);
}

int32_t readSequencerDocument(const json& root, SequencerDocument& result, std::string* unsupportedVersion) {
    if (!root.is_object()) return kDocumentInvalid;

    // A missing or empty version counts as version 1, so every upgrade applies.
    int64_t version = 1;
    if (const json* v = find(root, "version"); v != nullptr && v->is_string() && !v->get_ref<const std::string&>().empty()) {
        std::string text = v->get<std::string>();
        // The version is lowercased first, so "V7" reads as 7. Out-of-range or malformed text such
        // as "v15" or "version2" is reported as unsupported in its lowercased form.
        for (char& c : text)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        version = versionNumber(text);
        if (version < 1 || version > 14) {
            if (unsupportedVersion != nullptr) *unsupportedVersion = text;
            return kDocumentUnsupportedVersion;
        }
    }

    // The document is built locally and moved into result only on success, so any failure leaves
    // result unchanged.
    SequencerDocument document;
    const json* poolInput = find(root, "notesPoolInput");
    if (poolInput == nullptr || !poolInput->is_string()) return kDocumentInvalid;
    if (*poolInput == "internal_chord") document.notesPoolInput = 0;
    else if (*poolInput == "midi_in") document.notesPoolInput = 1;
    else return kDocumentInvalid;

    const json* pool = find(root, "notesPool");
    if (pool == nullptr || !readIntegerArray(*pool, document.notesPool)) return kDocumentInvalid;

    // Swing is clamped to 50..75, so 90 becomes 75. A scene index outside 0..7 is ignored and
    // leaves hasCurrentSceneIndex false.
    if (auto v = integerMember(root, "swing_percent", "swingPercent")) document.swingPercent = clamp32(*v, 50, 75);
    if (auto v = integerMember(root, "current_scene_index", "currentSceneIndex"); v && *v >= 0 && *v <= 7) {
        document.currentSceneIndex = static_cast<int32_t>(*v);
        document.hasCurrentSceneIndex = true;
    }

    const json* presets = find(root, "chordPresets");
    if (presets == nullptr || !presets->is_array()) return kDocumentInvalid;
    // Any preset that fails to read rejects the whole document.
    document.chordPresets.resize(presets->size());
    for (size_t i = 0; i < presets->size(); ++i)
        if (!readChordPreset((*presets)[i], document.chordPresets[i])) return kDocumentInvalid;

    const json* tracks = find(root, "tracks");
    if (tracks == nullptr || !tracks->is_array()) return kDocumentInvalid;
    document.tracks.resize(tracks->size());
    LanePresence presence(tracks->size());
    for (size_t i = 0; i < tracks->size(); ++i)
        if (!readTrack((*tracks)[i], document.tracks[i], presence[i])) return kDocumentInvalid;

    const json* indices = find(root, "current_track_pattern_indices");
    // The camelCase key is used only when the snake_case key is absent, not when its value is bad.
    if (indices == nullptr) indices = find(root, "currentTrackPatternIndices");
    if (indices != nullptr) {
        std::vector<int32_t> values;
        if (!readIntegerArray(*indices, values)) return kDocumentInvalid;
        // The list is resized to min(track count, 6), padded with 0 and clamped to 0..7. With
        // eight tracks, [1, 9] becomes [1, 7, 0, 0, 0, 0].
        values.resize(std::min<size_t>(document.tracks.size(), kSequencerTracks), 0);
        for (int32_t& v : values) v = std::clamp(v, 0, 7);
        document.currentTrackPatternIndices = std::move(values);
        document.hasCurrentTrackPatternIndices = true;
    }

    document.sceneLaunchResolution = launchResolution(integerMember(root, "scene_launch_resolution", "sceneLaunchResolution"));
    document.patternLaunchResolution =
        launchResolution(integerMember(root, "pattern_launch_resolution", "patternLaunchResolution"));
    if (auto v = booleanMember(root, "resync_on_new_scene", "resyncOnNewScene")) document.resyncOnNewScene = *v;

    // Lanes the JSON did not hold already carry their defaults; upgrades fill what old
    // versions lacked.
    upgrade(document, version, presence);
    // After the upgrades the document is in v14 form, whatever version it was read as.
    document.version = "v14";
    result = std::move(document);
    return kDocumentRead;
}

std::vector<int32_t> collectStepNotes(const SequencerLane& lane, int32_t step) {
    // A step outside the lane gives an empty list. A flat lane gives its single value; a chord
    // lane with an empty chord also falls back to steps[step].
    if (step < 0 || static_cast<size_t>(step) >= lane.steps.size()) return {};
    if (lane.holdsChords && static_cast<size_t>(step) < lane.stepNotes.size() && !lane.stepNotes[step].empty())
        return lane.stepNotes[step];
    return {lane.steps[step]};
}

std::string makeUuidV4() {
    // One generator per thread: identifiers are drawn on the editor and the host's state threads.
    thread_local std::mt19937_64 generator([] {
        // One seeded generator is kept per thread, so draws never share generator state across
        // threads.
        std::random_device device("/dev/urandom");
        std::seed_seq seed{device(), device(), device(), device()};
        return std::mt19937_64(seed);
    }());
    static constexpr char kHex[] = "0123456789ABCDEF";
    // The 4 fixes the version nibble, and each Y becomes 8..B so the variant bits are 10. Digits
    // are uppercase hex; modulo 16 of a 64-bit draw has no bias.
    std::string text = "XXXXXXXX-XXXX-4XXX-YXXX-XXXXXXXXXXXX";
    for (char& c : text) {
        if (c == 'X') c = kHex[generator() % 16];
        else if (c == 'Y') c = kHex[8 + generator() % 4];
    }
    return text;
}

SequencerConfig buildSequencerConfig(const SequencerDocument& document, const SequencerConfigOptions& options,
                                     int32_t requestedTrackCount) {
    SequencerConfig config = defaultSequencerConfig();
    const int64_t trackTotal = static_cast<int64_t>(document.tracks.size());
    // The track count is capped by the document and by 6. Requesting 6 with 4 tracks gives 4, and
    // requesting 10 with 8 tracks gives 6. Tracks past the count keep the default configuration.
    config.trackCount = static_cast<int32_t>(std::min<int64_t>(std::clamp<int64_t>(requestedTrackCount, 0, trackTotal), 6));
    config.swingPercent = std::clamp(document.swingPercent, 50, 75);

    const bool sceneExists = options.useScene && options.sceneIndex >= 0 &&
                             static_cast<size_t>(options.sceneIndex) < document.chordPresets.size();
    // The scene's chord replaces the document's note pool only when the scene exists, and either
    // pool is truncated to 128 notes.
    const std::vector<int32_t>& pool = sceneExists ? document.chordPresets[options.sceneIndex].chord : document.notesPool;
    config.notePoolCount = static_cast<int32_t>(std::min<size_t>(pool.size(), kNotePoolCapacity));
    std::copy_n(pool.begin(), config.notePoolCount, config.notePool.begin());

    bool anySolo = false;
    // Only solo flags on tracks within the count are considered; a solo on a later track does not
    // silence anything.
    for (int t = 0; t < config.trackCount; ++t) anySolo = anySolo || document.tracks[t].solo;

    for (int t = 0; t < config.trackCount; ++t) {
        const SequencerTrack& track = document.tracks[t];
        // A track with no patterns keeps the default configuration.
        if (track.patterns.empty()) continue;
        int64_t p = options.patternIndices[t];
        if (sceneExists) {
            const SequencerChordPreset& scene = document.chordPresets[options.sceneIndex];
            // Scene slots are 1-based, so slot 3 selects pattern 2. The result is then clamped to
            // existing patterns, so index 7 on a two-pattern track plays pattern 1.
            if (scene.slotSet[t]) p = std::max(scene.patternSlots[t] - 1, 0);
            else if (options.unsetSlotsPlayPattern0) p = 0;
        }
        p = std::clamp<int64_t>(p, 0, static_cast<int64_t>(track.patterns.size()) - 1);
        const SequencerPattern& pattern = track.patterns[static_cast<size_t>(p)];
        SequencerTrackConfig& tc = config.tracks[t];

        tc.resolution = std::max(pattern.resolution, 1);
        tc.direction = pattern.direction;
        // These lanes map the configuration's lane-length order onto lane kinds; the fix lane has
        // no length slot there.
        constexpr int kLengthLanes[kLaneLengthCount] = {kLaneGate,   kLaneTie,         kLaneNotes,
                                                        kLaneOctave, kLaneVelocity,    kLaneLength,
                                                        kLaneProbability, kLaneCcA,    kLaneCcB};
        for (int l = 0; l < kLaneLengthCount; ++l) tc.laneLengths[l] = std::clamp(pattern.lanes[kLengthLanes[l]].lastStep, 1, 64);
        // Channels 1..16 become 0..15, and out-of-range values clamp first, so 0 becomes 0 and 10
        // becomes 9.
        tc.channel = static_cast<uint8_t>(std::clamp(track.midiOutputChannel, 1, 16) - 1);
        // While any track is soloed, only soloed tracks sound and mute flags are ignored.
        tc.silenced = anySolo ? !track.solo : track.mute;
        tc.ccANumber = static_cast<uint8_t>(std::clamp(track.controlTargetA, 0, 127));
        tc.ccBNumber = static_cast<uint8_t>(std::clamp(track.controlTargetB, 0, 127));
        tc.portamentoCC = static_cast<uint8_t>(std::clamp(track.portamentoCC, 0, 127));
        tc.portamentoOnValue = static_cast<uint8_t>(std::clamp(track.portamentoOnValue, 0, 127));
        tc.portamentoOffValue = static_cast<uint8_t>(std::clamp(track.portamentoOffValue, 0, 127));
        tc.fillMode = track.fillMode;
        tc.trackOctave = std::clamp(track.octave, -3, 3);
        tc.trackTranspose = std::clamp(track.transpose, -12, 12);
        tc.outputChordCount = static_cast<int32_t>(std::min<size_t>(track.outputChord.size(), 16));
        std::copy_n(track.outputChord.begin(), tc.outputChordCount, tc.outputChordIntervals.begin());

        // A step beyond a lane's array takes the given default, which matches that lane's default
        // value.
        auto value = [&pattern](int lane, int j, int32_t missing) {
            const std::vector<int32_t>& steps = pattern.lanes[lane].steps;
            return static_cast<size_t>(j) < steps.size() ? steps[j] : missing;
        };
        // The 17 chord slots are shared out over the step's notes times the output chord size plus
        // one. With 2 output intervals the limit is 17 / 3 = 5, with none it is 17, and with 16 it
        // is 1.
        const int32_t chordLimit = std::clamp(17 / (tc.outputChordCount + 1), 1, 17);
        for (int j = 0; j < kSequencerSteps; ++j) {
            tc.gate[j] = value(kLaneGate, j, 0);
            tc.tie[j] = std::clamp(value(kLaneTie, j, 0), 0, 2);
            tc.fix[j] = value(kLaneFix, j, 0) != 0 ? 1 : 0;
            std::vector<int32_t> notes = collectStepNotes(pattern.lanes[kLaneNotes], j);
            // The list is empty only when j lies beyond the notes lane, and in that case value
            // also returns 0.
            if (notes.empty()) notes.push_back(value(kLaneNotes, j, 0));
            for (int32_t& note : notes) note = std::clamp(note, -12, 12);
            tc.chordCounts[j] = std::max(std::min(static_cast<int32_t>(notes.size()), chordLimit), 1);
            // Slots past the count repeat the root. Notes {0, 4, 7} with a limit of 2 give a count
            // of 2 and the slots 0, 4, 0, 0, ...
            for (int k = 0; k < kSequencerChordSlots; ++k) tc.chordValues[j][k] = k < tc.chordCounts[j] ? notes[k] : notes[0];
            tc.notes[j] = notes[0];
            tc.octave[j] = std::clamp(value(kLaneOctave, j, 0), -3, 3);
            tc.velocity[j] = std::clamp(value(kLaneVelocity, j, 100), 0, 127);
            tc.length[j] = std::clamp(value(kLaneLength, j, 75), 0, 100);
            tc.probability[j] = std::clamp(value(kLaneProbability, j, 0), 0, 6);
            // A CC value of -100..100 is stored shifted to 1..201, so 0 is left to mean no CC when
            // the target is off. For example, -100 becomes 1 and 0 becomes 101.
            tc.ccA[j] = track.controlTargetA != 0 ? std::clamp(value(kLaneCcA, j, 0), -100, 100) + 101 : 0;
            tc.ccB[j] = track.controlTargetB != 0 ? std::clamp(value(kLaneCcB, j, 0), -100, 100) + 101 : 0;
        }
    }
    return config;
}

SceneLaunchSet buildSceneLaunchSet(const SequencerDocument& document) {
    SceneLaunchSet set;
    set.sceneLaunchResolution = launchResolution(document.sceneLaunchResolution);
    // The stored launch resolution is revalidated, so any value other than 1, 4, 8 or 16 becomes
    // 16.
    set.currentScene = document.hasCurrentSceneIndex ? std::clamp(document.currentSceneIndex, 0, 7) : 0;
    for (int i = 0; i < 8; ++i) {
        // Scenes without a preset are skipped and keep whatever the set holds for them.
        if (static_cast<size_t>(i) >= document.chordPresets.size()) continue;
        SequencerConfigOptions options;
        options.sceneIndex = i;
        options.useScene = true;
        // Scenes play pattern 0 on tracks without a slot, and every available track up to six is
        // built.
        options.unsetSlotsPlayPattern0 = true;
        set.buffers[i] = encodeConfigBuffer(buildSequencerConfig(document, options, kSequencerTracks));
    }
    return set;
}

bool parseSceneLaunchDocument(const uint8_t* bytes, size_t length, SceneLaunchSet& set) {
    // Any failure returns false and leaves set unchanged.
    if (bytes == nullptr || length == 0) return false;
    SequencerDocument document;
    if (readSequencerDocument(bytes, length, document) != kDocumentRead) return false;
    set = buildSceneLaunchSet(document);
    return true;
}

bool parseSceneLaunchDocument(const json& root, SceneLaunchSet& set) {
    SequencerDocument document;
    // Version reports are not requested here; an unsupported version simply returns false.
    if (readSequencerDocument(root, document) != kDocumentRead) return false;
    set = buildSceneLaunchSet(document);
    return true;
}

} // namespace kep
