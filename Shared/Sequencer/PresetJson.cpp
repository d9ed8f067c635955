/*
 * Converts sequencer documents between Preset values and JSON text in both directions. Writing
 * builds ordered_json member by member, clamps ranged values and leaves out lanes equal to their
 * defaults, then writeCompact turns it into compact text. Reading parses the text and walks it
 * through ObjectReader, which treats null members as absent, falls back from current to legacy
 * keys and throws PresetDecodingError with a dotted path such as "tracks[2].patterns[0].lanes[3]".
 * A pattern budget shared by all tracks caps the total number of patterns read. fromJson neither
 * pads scenes to eight nor renews repeated track ids; Preset::applyAdoptionRules does that.
 */
#include "Shared/Sequencer/PresetJson.h"

#include "Shared/Sequencer/PresetDecodingError.h"
#include "Shared/Sequencer/Preset.h"
#include "Shared/Sequencer/PresetVersion.h"
#include "Shared/Sequencer/Resolution.h"
#include "Shared/Sequencer/Skin.h"
#include "platform/Json.h"
#include "platform/Text.h"
#include "platform/Uuid.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace kep {

using nlohmann::json;
using nlohmann::ordered_json;

// ---------------------------------------------------------------------------------------------
// Writing

namespace {

// Copies the integers in order; an empty vector gives [].
ordered_json intArray(const std::vector<int64_t>& values)
{
    ordered_json array = ordered_json::array();
    for (int64_t value : values)
        array.push_back(value);
    return array;
}

// True when the lane carries chords and any normalized chord has other than exactly one note;
// single-note chords only repeat the step values, so plain steps lose nothing.
bool hasMultiNoteChord(const Lane& lane)
{
    if (!lane.noteStepChords)
        return false;
    for (const NoteChord& chord : normalizedNoteStepChords(*lane.noteStepChords, lane.steps)) {
        if (chord.size() != 1)
            return true;
    }
    return false;
}

// Writes lastStep and either the plain step values or one normalized note array per step, e.g.
// steps [60, 62] with chords [[60, 64], [62]] give "steps": [[60, 64], [62]]; readLane tells the
// forms apart by whether every element is an array.
ordered_json laneToJson(const Lane& lane)
{
    ordered_json object = ordered_json::object();
    object["lastStep"] = lane.lastStep;
    if (hasMultiNoteChord(lane)) {
        ordered_json chords = ordered_json::array();
        for (const NoteChord& chord : normalizedNoteStepChords(*lane.noteStepChords, lane.steps))
            chords.push_back(intArray(chord));
        object["steps"] = std::move(chords);
    } else {
        object["steps"] = intArray(lane.steps);
    }
    return object;
}

// Lanes go out as one flat array alternating raw kind and lane object in enum order, e.g. ["gate",
// {...}, "fix", {...}], which is the pair layout readPattern requires.
ordered_json patternToJson(const Pattern& pattern)
{
    ordered_json lanes = ordered_json::array();
    for (LaneKind kind : allCases<LaneKind>()) {
        const Lane lane = pattern.lane(kind);
        // Lanes equal to their default are left out; after reading they are absent from the map
        // and Pattern::lane supplies the default again.
        if (!laneDiffersFromDefault(kind, lane))
            continue;
        lanes.push_back(std::string(rawValue(kind)));
        lanes.push_back(laneToJson(lane));
    }
    ordered_json object = ordered_json::object();
    object["lanes"] = std::move(lanes);
    object["direction"] = std::string(rawValue(pattern.direction));
    // Resolution is normalized on write just as readPattern normalizes it on read.
    object["resolution"] = normalizedResolution(pattern.resolution);
    return object;
}

ordered_json sceneToJson(const ChordPreset& scene)
{
    // Empty slots are written as null so later slots keep their positions; readScene turns null
    // back into an empty slot.
    ordered_json slots = ordered_json::array();
    for (const auto& slot : scene.patterns) {
        if (slot)
            slots.push_back(*slot);
        else
            slots.push_back(nullptr);
    }
    ordered_json object = ordered_json::object();
    object["name"] = ChordPreset::normalizedName(scene.name);
    object["chord"] = intArray(scene.chord);
    object["patterns"] = std::move(slots);
    return object;
}

// Shorthand for std::clamp on int64_t, used for the ranges that writer and reader both enforce.
int64_t clamp(int64_t value, int64_t low, int64_t high)
{
    return std::clamp(value, low, high);
}

} // namespace

// The FIX lane always counts as differing, so every pattern writes it. Other lanes differ when
// lastStep is not 16, the step count is not 64, any step is not the kind's default, or a chord
// holds other than one note; a velocity lane of 64 steps at 100 with lastStep 16 is omitted.
bool laneDiffersFromDefault(LaneKind kind, const Lane& lane)
{
    if (kind == LaneKind::fix)
        return true;
    if (lane.lastStep != Lane::kDefaultLastStep)
        return true;
    if (lane.steps.size() != static_cast<size_t>(Lane::kStepCount))
        return true;
    const int64_t value = defaultStepValue(kind);
    for (int64_t step : lane.steps) {
        if (step != value)
            return true;
    }
    return hasMultiNoteChord(lane);
}

// Null stays null. Otherwise the result has one entry per track, at most six, with missing entries
// 0 and each clamped to 0..7: [3, 9, -1] with 2 tracks gives [3, 7], and [5] with 3 tracks gives
// [5, 0, 0].
std::optional<std::vector<int64_t>> normalizedTrackPatternIndices(
    const std::optional<std::vector<int64_t>>& indices, size_t trackCount)
{
    if (!indices)
        return std::nullopt;
    const size_t n = std::min(trackCount, Preset::kMaxTracks);
    std::vector<int64_t> result(n, 0);
    for (size_t i = 0; i < n && i < indices->size(); ++i)
        result[i] = std::clamp<int64_t>((*indices)[i], 0, 7);
    return result;
}

// Writes every track member; CC numbers and values are clamped to 0..127 and the output offset to
// -200..200, the same ranges readTrack applies.
ordered_json PresetJson::trackToJson(const Track& track)
{
    ordered_json patterns = ordered_json::array();
    for (const Pattern& pattern : track.patterns)
        patterns.push_back(patternToJson(pattern));

    ordered_json object = ordered_json::object();
    object["id"] = track.id;
    object["name"] = track.name;
    object["mute"] = track.mute;
    object["solo"] = track.solo;
    object["accent_color"] = clampedColorHex(track.accentColorHex);
    object["liveCCA"] = clamp(track.liveCCA, 0, 127);
    object["liveCCB"] = clamp(track.liveCCB, 0, 127);
    object["octave"] = track.octave;
    object["transpose"] = track.transpose;
    object["outputChord"] = intArray(track.outputChord);
    object["poly"] = track.poly;
    object["midiOutputChannel"] = track.midiOutputChannel;
    object["midiOutOffsetMs"] = clamp(track.midiOutOffsetMs, -200, 200);
    object["ccA"] = track.ccA;
    object["ccB"] = track.ccB;
    object["control_a_target"] = std::string(rawValue(track.controlATarget));
    object["control_b_target"] = std::string(rawValue(track.controlBTarget));
    object["portamentoCC"] = clamp(track.portamentoCC, 0, 127);
    object["portamentoOnValue"] = clamp(track.portamentoOnValue, 0, 127);
    object["portamentoOffValue"] = clamp(track.portamentoOffValue, 0, 127);
    object["fillEmpty"] = std::string(rawValue(track.fillEmpty));
    object["patterns"] = std::move(patterns);
    return object;
}

// Keys keep insertion order because ordered_json preserves it, so the member order below is the
// order in the text.
ordered_json PresetJson::toJson(const Preset& preset)
{
    ordered_json object = ordered_json::object();
    object["version"] = preset.version;
    object["notesPoolInput"] = std::string(rawValue(preset.notesPoolInput));
    object["notesPool"] = intArray(preset.notesPool);
    object["swing_percent"] = clamp(preset.swingPercent, Preset::kMinSwing, Preset::kMaxSwing);
    // An absent or out-of-range scene index is written as null rather than omitted, e.g. 9 becomes
    // null.
    if (preset.currentSceneIndex && *preset.currentSceneIndex >= 0 && *preset.currentSceneIndex <= 7)
        object["current_scene_index"] = *preset.currentSceneIndex;
    else
        object["current_scene_index"] = nullptr;
    // Unlike the scene index, the pattern indices are left out entirely when there are none.
    if (auto indices = normalizedTrackPatternIndices(preset.currentTrackPatternIndices, preset.tracks.size()))
        object["current_track_pattern_indices"] = intArray(*indices);
    object["scene_launch_resolution"] = normalizedLaunchResolution(preset.sceneLaunchResolution);
    object["pattern_launch_resolution"] = normalizedLaunchResolution(preset.patternLaunchResolution);
    object["resync_on_new_scene"] = preset.resyncOnNewScene;
    ordered_json scenes = ordered_json::array();
    for (const ChordPreset& scene : preset.chordPresets)
        scenes.push_back(sceneToJson(scene));
    object["chordPresets"] = std::move(scenes);
    ordered_json tracks = ordered_json::array();
    for (const Track& track : preset.tracks)
        tracks.push_back(trackToJson(track));
    object["tracks"] = std::move(tracks);
    return object;
}

std::string PresetJson::writeCompact(const ordered_json& value)
{
    // Dumps without indentation (-1), keeps non-ASCII characters unescaped (ensure_ascii false)
    // and replaces invalid UTF-8 instead of throwing.
    const std::string text = value.dump(-1, ' ', false, ordered_json::error_handler_t::replace);
    // The platform's encoder escapes "/"; outside strings JSON text never holds one.
    std::string escaped;
    escaped.reserve(text.size() + 16);
    // Each '/' becomes the two characters \/, which JSON readers decode back to '/', so a name
    // "A/B" is written as "A\/B".
    for (char c : text) {
        if (c == '/')
            escaped += "\\/";
        else
            escaped += c;
    }
    return escaped;
}

std::string PresetJson::encode(const Preset& preset)
{
    return writeCompact(toJson(preset));
}

// ---------------------------------------------------------------------------------------------
// Reading

namespace {

// Messages read "path: problem", or the problem alone at the root, e.g. "tracks[1].name: missing
// required member".
[[noreturn]] void fail(const std::string& path, const std::string& problem)
{
    throw PresetDecodingError(path.empty() ? problem : path + ": " + problem);
}

// Joins with a dot except at the root, so top-level members are named bare, like "notesPool".
std::string childPath(const std::string& path, std::string_view key)
{
    return path.empty() ? std::string(key) : path + "." + std::string(key);
}

// Appends the index in brackets without a dot: "tracks" and 2 give "tracks[2]".
std::string indexPath(const std::string& path, size_t index)
{
    return path + "[" + std::to_string(index) + "]";
}

// A member that is present and not null.
const json* member(const json& object, std::string_view key)
{
    // Because null counts as absent, a null optional member takes its default and a null required
    // member fails as missing.
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return nullptr;
    return &*it;
}

std::optional<int64_t> integerValue(const json& value)
{
    return platform::json::asInteger(value);
}

int64_t expectInteger(const json& value, const std::string& path)
{
    // Any value that platform::json::asInteger does not accept fails here with the member's path.
    const auto result = integerValue(value);
    if (!result)
        fail(path, "expected an integer");
    return *result;
}

const std::string& expectString(const json& value, const std::string& path)
{
    if (!value.is_string())
        fail(path, "expected a string");
    // The reference points into the parsed document and is valid only while that json value lives.
    return value.get_ref<const std::string&>();
}

bool expectBoolean(const json& value, const std::string& path)
{
    if (!value.is_boolean())
        fail(path, "expected a boolean");
    return value.get<bool>();
}

const json& expectArray(const json& value, const std::string& path)
{
    if (!value.is_array())
        fail(path, "expected an array");
    return value;
}

const json& expectObject(const json& value, const std::string& path)
{
    if (!value.is_object())
        fail(path, "expected an object");
    return value;
}

// Elements are checked in order and the first non-integer is reported with its index, e.g.
// "notesPool[3]: expected an integer".
std::vector<int64_t> expectIntegerArray(const json& value, const std::string& path)
{
    expectArray(value, path);
    std::vector<int64_t> result;
    result.reserve(value.size());
    for (size_t i = 0; i < value.size(); ++i)
        result.push_back(expectInteger(value[i], indexPath(path, i)));
    return result;
}

// Reads members of one object; every accessor names the member in its errors.
class ObjectReader {
public:
    ObjectReader(const json& object, std::string path)
        : object_(object)
        , path_(std::move(path))
    {
    }

    const std::string& path() const { return path_; }
    std::string pathOf(std::string_view key) const { return childPath(path_, key); }

    // Returns the member or throws "missing required member" under the member's full path.
    const json& required(std::string_view key) const
    {
        const json* value = member(object_, key);
        if (!value)
            fail(pathOf(key), "missing required member");
        return *value;
    }

    // The current key, or the legacy key only when the current one is absent or null.
    std::pair<const json*, std::string_view> pair(std::string_view key, std::string_view legacyKey) const
    {
        if (const json* value = member(object_, key))
            return {value, key};
        // When both keys are absent the pointer is null and callers ignore the returned key.
        return {member(object_, legacyKey), legacyKey};
    }

    std::optional<int64_t> optionalInteger(std::string_view key) const
    {
        const json* value = member(object_, key);
        if (!value)
            return std::nullopt;
        return expectInteger(*value, pathOf(key));
    }

    // Errors name the key actually read, so a bad legacy value reports its legacy name, e.g.
    // "swingPercent: expected an integer".
    std::optional<int64_t> optionalInteger(std::string_view key, std::string_view legacyKey) const
    {
        const auto [value, found] = pair(key, legacyKey);
        if (!value)
            return std::nullopt;
        return expectInteger(*value, pathOf(found));
    }

    std::optional<bool> optionalBoolean(std::string_view key) const
    {
        const json* value = member(object_, key);
        if (!value)
            return std::nullopt;
        return expectBoolean(*value, pathOf(key));
    }

    std::optional<bool> optionalBoolean(std::string_view key, std::string_view legacyKey) const
    {
        const auto [value, found] = pair(key, legacyKey);
        if (!value)
            return std::nullopt;
        return expectBoolean(*value, pathOf(found));
    }

    const std::string* optionalString(std::string_view key) const
    {
        const json* value = member(object_, key);
        if (!value)
            return nullptr;
        return &expectString(*value, pathOf(key));
    }

    std::optional<std::vector<int64_t>> optionalIntegerArray(std::string_view key) const
    {
        const json* value = member(object_, key);
        if (!value)
            return std::nullopt;
        return expectIntegerArray(*value, pathOf(key));
    }

    std::optional<std::vector<int64_t>> optionalIntegerArray(std::string_view key, std::string_view legacyKey) const
    {
        const auto [value, found] = pair(key, legacyKey);
        if (!value)
            return std::nullopt;
        return expectIntegerArray(*value, pathOf(found));
    }

    int64_t requiredInteger(std::string_view key) const { return expectInteger(required(key), pathOf(key)); }
    const std::string& requiredString(std::string_view key) const { return expectString(required(key), pathOf(key)); }
    std::vector<int64_t> requiredIntegerArray(std::string_view key) const
    {
        return expectIntegerArray(required(key), pathOf(key));
    }
    const json& requiredArray(std::string_view key) const { return expectArray(required(key), pathOf(key)); }

    // A string that matches no raw value fails and quotes the text it found.
    template <class Enum>
    Enum requiredEnum(std::string_view key) const
    {
        const std::string& text = requiredString(key);
        const std::optional<Enum> value = fromRawValue<Enum>(text);
        if (!value)
            fail(pathOf(key), "unknown value \"" + text + "\"");
        return *value;
    }

    // Absent or null takes the fallback, but a present string that matches no case still fails.
    template <class Enum>
    Enum optionalEnum(std::string_view key, Enum fallback) const
    {
        const std::string* text = optionalString(key);
        if (!text)
            return fallback;
        const std::optional<Enum> value = fromRawValue<Enum>(*text);
        if (!value)
            fail(pathOf(key), "unknown value \"" + *text + "\"");
        return *value;
    }

private:
    // Borrowed reference: the reader must not outlive the json object it reads.
    const json& object_;
    std::string path_;
};

// ASCII hexadecimal digit in either case.
bool isHex(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// 8-4-4-4-12 hexadecimal digits in either case, returned in upper case.
std::optional<std::string> canonicalUuid(std::string_view text)
{
    // Exactly 36 characters, with dashes at indices 8, 13, 18 and 23 and hexadecimal digits
    // everywhere else.
    if (text.size() != 36)
        return std::nullopt;
    std::string result(text);
    for (size_t i = 0; i < result.size(); ++i) {
        const char c = result[i];
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != '-')
                return std::nullopt;
        } else if (!isHex(c)) {
            return std::nullopt;
        } else if (c >= 'a' && c <= 'f') {
            // Lower-case a to f are raised so the same id in either case reads back identical,
            // e.g. "ab12..." becomes "AB12...".
            result[i] = static_cast<char>(c - 'a' + 'A');
        }
    }
    return result;
}

Lane readLane(const json& value, const std::string& path)
{
    ObjectReader reader(expectObject(value, path), path);
    Lane lane;
    lane.lastStep = reader.requiredInteger("lastStep");
    const json& steps = reader.requiredArray("steps");
    const auto isInteger = [](const json& value) { return integerValue(value).has_value(); };
    // The chord form needs every element to be an array of integers; an empty steps array
    // satisfies all_of vacuously and takes the chord branch. A mix of arrays and integers fails in
    // the other branch.
    const bool chordForm = std::all_of(steps.begin(), steps.end(), [&](const json& element) {
        return element.is_array() && std::all_of(element.begin(), element.end(), isInteger);
    });
    if (chordForm) {
        std::vector<NoteChord> chords;
        chords.reserve(steps.size());
        lane.steps.reserve(steps.size());
        for (const json& element : steps) {
            NoteChord chord;
            chord.reserve(element.size());
            for (const json& note : element)
                chord.push_back(*integerValue(note));
            // An empty chord gives step value 0; normalizedNoteStepChords then rebuilds the chords
            // against these step values.
            lane.steps.push_back(chord.empty() ? 0 : chord.front());
            chords.push_back(std::move(chord));
        }
        lane.noteStepChords = normalizedNoteStepChords(chords, lane.steps);
    } else {
        const std::string stepsPath = reader.pathOf("steps");
        // Each element is checked first so the error names the whole steps member and both
        // accepted forms, not one index.
        for (const json& element : steps) {
            if (!integerValue(element))
                fail(stepsPath, "expected an array of integers or an array of integer arrays");
        }
        lane.steps = expectIntegerArray(steps, stepsPath);
    }
    return lane;
}

Pattern readPattern(const json& value, const std::string& path)
{
    ObjectReader reader(expectObject(value, path), path);
    Pattern pattern;
    const json& lanes = reader.requiredArray("lanes");
    const std::string lanesPath = reader.pathOf("lanes");
    // Lanes come in kind/lane pairs, so an odd length is refused before any lane is read.
    if (lanes.size() % 2 != 0)
        fail(lanesPath, "expected pairs of lane kind and lane");
    for (size_t i = 0; i < lanes.size(); i += 2) {
        const std::string& kindText = expectString(lanes[i], indexPath(lanesPath, i));
        const auto kind = fromRawValue<LaneKind>(kindText);
        if (!kind)
            fail(indexPath(lanesPath, i), "unknown lane kind \"" + kindText + "\"");
        // A kind listed twice keeps its last lane; kinds never listed stay out of the map.
        pattern.lanes.insert_or_assign(*kind, readLane(lanes[i + 1], indexPath(lanesPath, i + 1)));
    }
    if (const std::string* direction = reader.optionalString("direction"))
        pattern.direction = fromRawValue<PatternDirection>(*direction).value_or(PatternDirection::forward);
    // A missing resolution reads as 16 before normalization.
    pattern.resolution = normalizedResolution(reader.optionalInteger("resolution").value_or(16));
    return pattern;
}

// patternBudget is shared with the caller and shrinks by each track's pattern count; a track that
// would overdraw it fails the whole read.
Track readTrack(const json& value, const std::string& path, size_t& patternBudget)
{
    ObjectReader reader(expectObject(value, path), path);
    Track track;
    // A given id must be a UUID and is stored upper-cased; a missing or null id gets a fresh one.
    if (const std::string* id = reader.optionalString("id")) {
        const auto uuid = canonicalUuid(*id);
        if (!uuid)
            fail(reader.pathOf("id"), "not a UUID");
        track.id = *uuid;
    } else {
        track.id = platform::newUuidString();
    }
    track.name = reader.requiredString("name");
    track.mute = reader.optionalBoolean("mute").value_or(false);
    track.solo = reader.optionalBoolean("solo").value_or(false);
    // accent_color wins, accentColorHex is read only when it is absent or null, and with neither
    // the skin's default accent for index 0 is used.
    const auto color = reader.optionalInteger("accent_color", "accentColorHex");
    track.accentColorHex = clampedColorHex(color.value_or(Skin::defaultTrackAccentHex(0)));
    track.liveCCA = clamp(reader.optionalInteger("liveCCA").value_or(0), 0, 127);
    track.liveCCB = clamp(reader.optionalInteger("liveCCB").value_or(0), 0, 127);
    track.legacyChromatic = reader.optionalBoolean("chromatic").value_or(false);
    track.octave = reader.requiredInteger("octave");
    track.transpose = reader.requiredInteger("transpose");
    track.outputChord = reader.requiredIntegerArray("outputChord");
    track.poly = reader.optionalBoolean("poly").value_or(false);
    track.midiOutputChannel = reader.requiredInteger("midiOutputChannel");
    track.midiOutOffsetMs = clamp(reader.optionalInteger("midiOutOffsetMs").value_or(0), -200, 200);
    track.ccA = reader.requiredInteger("ccA");
    track.ccB = reader.requiredInteger("ccB");
    track.controlATarget = reader.optionalEnum("control_a_target", ControlTarget::off);
    track.controlBTarget = reader.optionalEnum("control_b_target", ControlTarget::off);
    track.portamentoCC = clamp(reader.optionalInteger("portamentoCC").value_or(0), 0, 127);
    track.portamentoOnValue = clamp(reader.optionalInteger("portamentoOnValue").value_or(127), 0, 127);
    track.portamentoOffValue = clamp(reader.optionalInteger("portamentoOffValue").value_or(0), 0, 127);
    // fillEmpty is required and must name a known case, whereas the control targets default to
    // off.
    track.fillEmpty = reader.requiredEnum<FillEmpty>("fillEmpty");
    const json& patterns = reader.requiredArray("patterns");
    const std::string patternsPath = reader.pathOf("patterns");
    // Checked before any pattern of this track is read.
    if (patterns.size() > patternBudget)
        fail(patternsPath, "too many patterns");
    patternBudget -= patterns.size();
    track.patterns.reserve(patterns.size());
    for (size_t i = 0; i < patterns.size(); ++i)
        track.patterns.push_back(readPattern(patterns[i], indexPath(patternsPath, i)));
    // A track-level resolution is applied after the patterns are read, so it overrides each
    // pattern's own resolution.
    if (const auto resolution = reader.optionalInteger("resolution")) {
        for (Pattern& pattern : track.patterns)
            pattern.resolution = normalizedResolution(*resolution);
    }
    return track;
}

ChordPreset readScene(const json& value, const std::string& path)
{
    ChordPreset scene;
    // A scene given as a bare integer array is taken as its chord alone; every other member keeps
    // ChordPreset's defaults.
    if (value.is_array()) {
        scene.chord = expectIntegerArray(value, path);
        return scene;
    }
    ObjectReader reader(expectObject(value, path), path);
    if (const std::string* name = reader.optionalString("name"))
        scene.name = ChordPreset::normalizedName(*name);
    scene.chord = reader.optionalIntegerArray("chord").value_or(std::vector<int64_t>{});
    ScenePatternSlots slots;
    // Read element by element because slots may be null, which expectIntegerArray would refuse; a
    // missing or null member leaves no slots before normalization.
    if (const json* patterns = member(value, "patterns")) {
        const std::string patternsPath = reader.pathOf("patterns");
        expectArray(*patterns, patternsPath);
        for (size_t i = 0; i < patterns->size(); ++i) {
            const json& slot = (*patterns)[i];
            if (slot.is_null())
                slots.emplace_back();
            else
                slots.emplace_back(expectInteger(slot, indexPath(patternsPath, i)));
        }
    }
    // normalizedScenePatterns decides the final slots from what was read.
    scene.patterns = ChordPreset::normalizedScenePatterns(slots);
    return scene;
}

} // namespace

// Reads one track on its own with a full pattern budget; its error paths start with "track".
Track PresetJson::trackFromJson(const json& track)
{
    size_t budget = kMaxPatterns;
    return readTrack(track, "track", budget);
}

Preset PresetJson::fromJson(const json& document)
{
    // The reader's root path is empty so member errors name top-level keys bare, while a
    // non-object document reports "document: expected an object".
    ObjectReader reader(expectObject(document, "document"), "");
    Preset preset;

    // A missing or unrecognized version falls back to the current one; a recognized one is stored
    // in lower case.
    preset.version = std::string(kCurrentPresetVersion);
    if (const std::string* version = reader.optionalString("version")) {
        const std::string lowered = platform::asciiLowercased(*version);
        if (presetVersionIndex(lowered) < kPresetVersionCount)
            preset.version = lowered;
    }
    preset.notesPoolInput = reader.requiredEnum<NotesPoolInput>("notesPoolInput");
    preset.notesPool = reader.requiredIntegerArray("notesPool");
    preset.swingPercent = clamp(reader.optionalInteger("swing_percent", "swingPercent").value_or(50),
                                Preset::kMinSwing, Preset::kMaxSwing);
    preset.currentSceneIndex = reader.optionalInteger("current_scene_index", "currentSceneIndex");
    // An index outside 0..7 becomes null rather than failing the read.
    if (preset.currentSceneIndex && (*preset.currentSceneIndex < 0 || *preset.currentSceneIndex > 7))
        preset.currentSceneIndex.reset();

    const json& scenes = reader.requiredArray("chordPresets");
    // More than kMaxScenes fails; fewer scenes are kept as read, without padding.
    if (scenes.size() > kMaxScenes)
        fail("chordPresets", "too many scenes");
    preset.chordPresets.reserve(scenes.size());
    for (size_t i = 0; i < scenes.size(); ++i)
        preset.chordPresets.push_back(readScene(scenes[i], indexPath("chordPresets", i)));

    const json& tracks = reader.requiredArray("tracks");
    size_t patternBudget = kMaxPatterns;
    // The reservation is capped at 64 so a very long tracks array cannot force a large allocation
    // before its elements are checked.
    preset.tracks.reserve(std::min<size_t>(tracks.size(), 64));
    // The same budget is carried through all tracks, so it limits the document's total pattern
    // count, not each track's.
    for (size_t i = 0; i < tracks.size(); ++i)
        preset.tracks.push_back(readTrack(tracks[i], indexPath("tracks", i), patternBudget));

    // Read after the tracks so the list can be sized to the number of tracks read.
    preset.currentTrackPatternIndices = normalizedTrackPatternIndices(
        reader.optionalIntegerArray("current_track_pattern_indices", "currentTrackPatternIndices"),
        preset.tracks.size());
    // A missing launch resolution reads as 16 before normalization, while a default-constructed
    // Preset holds 1.
    preset.sceneLaunchResolution = normalizedLaunchResolution(
        reader.optionalInteger("scene_launch_resolution", "sceneLaunchResolution").value_or(16));
    preset.patternLaunchResolution = normalizedLaunchResolution(
        reader.optionalInteger("pattern_launch_resolution", "patternLaunchResolution").value_or(16));
    preset.resyncOnNewScene = reader.optionalBoolean("resync_on_new_scene", "resyncOnNewScene").value_or(false);
    return preset;
}

Preset PresetJson::decode(std::string_view text)
{
    const auto document = platform::json::parse(text);
    // Unparseable text fails with a message that has no path; every other problem is reported by
    // fromJson.
    if (!document)
        fail("", "the data is not valid JSON");
    return fromJson(*document);
}

} // namespace kep
