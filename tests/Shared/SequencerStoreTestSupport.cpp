/*
 * Implements the fake engine and the store fixture. hooks() fills a hook table with lambdas that
 * capture nothing. Each one gets its FakeEngine back from the engine pointer, adds its own name to
 * calls and logs its arguments. Readout hooks answer from the settable fields. clearLog empties
 * the logs but keeps the readouts, so a test can set engine state, run setup, clear the logs and
 * then assert only on later calls. The fixture builds the store on the manual run loop, enters
 * hosted mode as the editor bridge does, and moves the clock one playhead interval per tick.
 */
#include "SequencerStoreTestSupport.h"

#include <algorithm>
#include <cstdio>

namespace kep::testing {

namespace {

// This cast is only valid because hooks() stores this FakeEngine as the engine pointer, so the
// fake must outlive any store that holds its hooks.
FakeEngine& self(void* engine)
{
    return *static_cast<FakeEngine*>(engine);
}

// Copies the caller's buffer so the logs stay readable after the call returns. A count of zero or
// less gives an empty vector and does not read values.
std::vector<int32_t> copyWords(const int32_t* values, int32_t count)
{
    return std::vector<int32_t>(values, values + std::max(count, 0));
}

// Hook names that only query the engine. commands() drops exactly these from calls, so any hook
// not listed here counts as a command. Each name must match the string its lambda pushes.
const std::vector<std::string> kReadouts{"currentStepGlobal", "currentActiveNotesLow", "currentActiveNotesHigh",
                                         "isTransportMoving", "beatPosition",          "gridAnchorBeat",
                                         "measureProgress",   "measureLengthBeats",    "isResyncArmed"};

} // namespace

HostedAppPlayHooks FakeEngine::hooks()
{
    HostedAppPlayHooks h;
    h.engine = this;
    h.pushConfigBuffer = [](void* e, const int32_t* values, int32_t count) {
        self(e).calls.push_back("pushConfigBuffer");
        self(e).configs.push_back(copyWords(values, count));
    };
    h.setEnabled = [](void* e, int32_t flag) {
        self(e).calls.push_back("setEnabled");
        self(e).enabled.push_back(flag);
    };
    h.forceAllNotesOff = [](void* e) { self(e).calls.push_back("forceAllNotesOff"); };
    h.forceTrackNotesOff = [](void* e, uint32_t mask) {
        self(e).calls.push_back("forceTrackNotesOff");
        self(e).trackNotesOff.push_back(mask);
    };
    h.sendImmediateMIDI = [](void* e, uint8_t status, uint8_t data1, uint8_t data2) {
        self(e).calls.push_back("sendImmediateMIDI");
        self(e).midi.push_back({status, data1, data2});
    };
    // Track indices outside 0..5 answer -1, the same value setTransport uses for a stopped
    // transport, and never index past the six-entry arrays. stepQueries keeps every index asked,
    // even out-of-range ones, so tests can check which tracks the store polls.
    h.currentStepGlobal = [](void* e, int32_t track) -> int64_t {
        self(e).calls.push_back("currentStepGlobal");
        self(e).stepQueries.push_back(track);
        return track >= 0 && track < 6 ? self(e).steps[static_cast<size_t>(track)] : -1;
    };
    // Out-of-range tracks answer an empty mask. maskQueries records the low-mask queries only; the
    // high-mask hook below keeps no per-track log.
    h.currentActiveNotesLow = [](void* e, int32_t track) -> uint64_t {
        self(e).calls.push_back("currentActiveNotesLow");
        self(e).maskQueries.push_back(track);
        return track >= 0 && track < 6 ? self(e).low[static_cast<size_t>(track)] : 0;
    };
    h.currentActiveNotesHigh = [](void* e, int32_t track) -> uint64_t {
        self(e).calls.push_back("currentActiveNotesHigh");
        return track >= 0 && track < 6 ? self(e).high[static_cast<size_t>(track)] : 0;
    };
    h.isTransportMoving = [](void* e) -> int32_t {
        self(e).calls.push_back("isTransportMoving");
        return self(e).moving ? 1 : 0;
    };
    h.beatPosition = [](void* e) {
        self(e).calls.push_back("beatPosition");
        return self(e).beat;
    };
    h.gridAnchorBeat = [](void* e) {
        self(e).calls.push_back("gridAnchorBeat");
        return self(e).anchor;
    };
    h.measureProgress = [](void* e) {
        self(e).calls.push_back("measureProgress");
        return self(e).progress;
    };
    h.measureLengthBeats = [](void* e) {
        self(e).calls.push_back("measureLengthBeats");
        return self(e).measureLength;
    };
    h.scheduleSceneLaunch = [](void* e, const int32_t* values, int32_t count, double beat) {
        self(e).calls.push_back("scheduleSceneLaunch");
        // A scene launch has no track argument, so it is logged with track -1. count is kept apart
        // from words, so a negative count is still visible even though words is then empty.
        self(e).sceneLaunches.push_back({copyWords(values, count), count, beat, -1});
    };
    h.schedulePatternLaunch = [](void* e, const int32_t* values, int32_t count, double beat, int32_t track) {
        self(e).calls.push_back("schedulePatternLaunch");
        self(e).patternLaunches.push_back({copyWords(values, count), count, beat, track});
    };
    h.cancelPatternLaunch = [](void* e) { self(e).calls.push_back("cancelPatternLaunch"); };
    h.setResyncArmed = [](void* e, int32_t flag) {
        self(e).calls.push_back("setResyncArmed");
        self(e).resyncArms.push_back(flag);
        // This is the only command that also changes a readout, so a later isResyncArmed reflects
        // what the store armed until a test overrides resyncArmed.
        self(e).resyncArmed = flag != 0;
    };
    h.isResyncArmed = [](void* e) -> int32_t {
        self(e).calls.push_back("isResyncArmed");
        return self(e).resyncArmed ? 1 : 0;
    };
    h.setTrackLimit = [](void* e, int32_t limit) {
        self(e).calls.push_back("setTrackLimit");
        self(e).limits.push_back(limit);
    };
    h.setTrackMIDIOutOffsetsMs = [](void* e, const int32_t* values, int32_t count) {
        self(e).calls.push_back("setTrackMIDIOutOffsetsMs");
        self(e).offsets.push_back(copyWords(values, count));
    };
    return h;
}

// Only the logs are cleared. The readouts (steps, masks, moving, beat, resyncArmed and so on) keep
// their values, so transport state set before the clear stays in force.
void FakeEngine::clearLog()
{
    calls.clear();
    configs.clear();
    sceneLaunches.clear();
    patternLaunches.clear();
    enabled.clear();
    trackNotesOff.clear();
    midi.clear();
    limits.clear();
    offsets.clear();
    resyncArms.clear();
    stepQueries.clear();
    maskQueries.clear();
}

// Counts every matching entry in calls, readouts included. For example, each poll tick adds one
// currentStepGlobal per track it asks.
size_t FakeEngine::count(const std::string& name) const
{
    return static_cast<size_t>(std::count(calls.begin(), calls.end(), name));
}

std::vector<std::string> FakeEngine::commands() const
{
    std::vector<std::string> out;
    for (const std::string& call : calls) {
        if (std::find(kReadouts.begin(), kReadouts.end(), call) == kReadouts.end())
            out.push_back(call);
    }
    return out;
}

// Zero-pads index to 12 digits after the fixed prefix, giving a 36-character id. For example,
// uuidFor(3) ends in 000000000003. documentWithTracks gives track t the id uuidFor(t + 1).
std::string uuidFor(int index)
{
    char text[40];
    std::snprintf(text, sizeof text, "00000000-0000-4000-8000-%012d", index);
    return text;
}

// Track t gets id uuidFor(t + 1), name "Track t+1" and channel t+1, so track 0 is "Track 1" on
// channel 1. Every chord preset first gets a two-note chord offset by its index, and then preset 0
// is overwritten. This relies on Preset::makeDefault providing at least one chord preset.
Preset documentWithTracks(size_t trackCount)
{
    Preset document = Preset::makeDefault();
    document.tracks.clear();
    for (size_t t = 0; t < trackCount; ++t) {
        Track track = Track::makeDefault();
        track.id = uuidFor(static_cast<int>(t) + 1);
        track.name = "Track " + std::to_string(t + 1);
        track.midiOutputChannel = static_cast<int64_t>(t) + 1;
        for (Pattern& pattern : track.patterns)
            pattern.lanes[LaneKind::gate].steps[0] = 1;
        document.tracks.push_back(std::move(track));
    }
    for (size_t s = 0; s < document.chordPresets.size(); ++s)
        document.chordPresets[s].chord = {48 + static_cast<int64_t>(s), 55 + static_cast<int64_t>(s)};
    document.chordPresets[0].chord = {60, 64, 67};
    return document;
}

void StoreTest::SetUp()
{
    // Uptimes near 0 mean "never seen moving"; start the clock well after that.
    loop.advance(100.0);
}

void StoreTest::TearDown()
{
    // Destroys the store while loop, defaults and engine still exist, so anything the store does
    // on destruction through its hooks or the loop reaches live objects.
    store.reset();
}

void StoreTest::makeStore(Preset document)
{
    // Replacing the pointer destroys any earlier store after the new one is built. Tests call this
    // several times to start over on the same loop and engine.
    store = std::make_unique<SequencerStore>(loop, std::move(document), &defaults, SequencerPresetFiles(std::nullopt));
}

void StoreTest::hostLikeTheBridge()
{
    // The hooks go in first so that every later step reaches the fake. The deferred flag is raised
    // only while setHostedUI runs, and configureHostedAppPlay is then called explicitly.
    // runPending executes the work this queued on the loop, such as the first playhead tick.
    installHostedAppPlayHooks(*store, engine.hooks());
    store->hostedStartupConfigDeferred = true;
    store->setHostedUI(true);
    store->hostedStartupConfigDeferred = false;
    store->configureHostedAppPlay();
    loop.runPending();
}

void StoreTest::tick()
{
    // Advances by exactly one timer interval so that each call fires the playhead timer once.
    loop.advance(SequencerStore::kHostedPlayheadIntervalSeconds);
}

void StoreTest::setTransport(bool moving, double beat, int64_t step)
{
    engine.moving = moving;
    engine.beat = beat;
    // A stopped transport reports -1 on all six tracks, like an unknown track. A moving one
    // reports the same step on every track. anchor, progress and the note masks are left
    // unchanged.
    engine.steps.fill(moving ? step : -1);
}

} // namespace kep::testing
