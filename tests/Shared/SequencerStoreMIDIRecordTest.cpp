// The record button's state machine, its mirror of the engine at every poll, the export request of a
// finished recording with its file name, and the store without the engine's record operations (as the
// editor bridge builds it), where recording never starts.

#include "SequencerStoreTestSupport.h"

#include <cmath>
#include <regex>

namespace kep::testing {
namespace {

class MIDIRecordTest : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        makeStore(documentWithTracks(3));
        hostLikeTheBridge();
        installRecorder();
        engine.clearLog();
    }

    // A recorder in the engine that answers from these fields and logs the arming calls.
    void installRecorder()
    {
        store->hostedAppPlaySetMIDIRecordArmStart = [this](bool on) { armStart.push_back(on); };
        store->hostedAppPlaySetMIDIRecordArmStop = [this](bool on) { armStop.push_back(on); };
        store->hostedAppPlayMIDIRecordState = [this] { return recorderState; };
        store->hostedAppPlayMIDIRecordBarCount = [this] { return recorderBars; };
        store->hostedAppPlayConsumeMIDIRecordData = [this] {
            consumed += 1;
            return recordedData;
        };
    }
    HostedMIDIRecordMode mode() const { return store->hostedMIDIRecordMode(); }

    int64_t recorderState = 0;
    int64_t recorderBars = 0;
    std::optional<SequencerStore::Bytes> recordedData;
    int consumed = 0;
    std::vector<bool> armStart;
    std::vector<bool> armStop;
};

TEST_F(MIDIRecordTest, StartingWaitsForTheHostTransport)
{
    store->toggleMIDIRecord();
    EXPECT_EQ(mode(), HostedMIDIRecordMode::idle);
    EXPECT_TRUE(armStart.empty());
    ASSERT_TRUE(store->dialog());
    const StepsDialogRequest& alert = *store->dialog();
    EXPECT_EQ(alert.kind, StepsDialogRequest::Kind::alert);
    EXPECT_EQ(alert.title, "Record");
    EXPECT_EQ(alert.message, "Start host transport first.");
    EXPECT_EQ(alert.confirmLabel, "OK");
    EXPECT_EQ(alert.cancelLabel, "Cancel");
    EXPECT_TRUE(alert.prefersGlobalAccent);
    EXPECT_FALSE(alert.prefersFullscreen);
    EXPECT_FALSE(alert.accentColorHexOverride);

    // With the transport moving the button arms the start; a second press disarms it.
    store->dialog.set(std::nullopt);
    engine.moving = true;
    engine.progress = 1.7;
    store->toggleMIDIRecord();
    EXPECT_EQ(mode(), HostedMIDIRecordMode::armStart);
    EXPECT_EQ(store->hostedMIDIRecordMeasureProgress(), 1.0);
    EXPECT_EQ(store->midiRecordArmProgress(), 1.0);
    EXPECT_EQ(armStart, (std::vector<bool>{true}));
    EXPECT_FALSE(store->dialog());
    store->toggleMIDIRecord();
    EXPECT_EQ(mode(), HostedMIDIRecordMode::idle);
    EXPECT_EQ(store->hostedMIDIRecordMeasureProgress(), 0.0);
    EXPECT_EQ(store->hostedMIDIRecordBarCount(), 0);
    EXPECT_EQ(armStart, (std::vector<bool>{true, false}));

    // Standalone, the button does nothing.
    store->setHostedUI(false);
    const size_t armed = armStart.size();
    store->toggleMIDIRecord();
    EXPECT_EQ(mode(), HostedMIDIRecordMode::idle);
    EXPECT_EQ(armStart.size(), armed);
    EXPECT_FALSE(store->dialog());
}

TEST_F(MIDIRecordTest, ThePollMirrorsTheEngine)
{
    engine.moving = true;
    store->toggleMIDIRecord();
    recorderState = 2;
    recorderBars = 3;
    engine.progress = 0.25;
    store->pollMIDIRecordState();
    EXPECT_EQ(mode(), HostedMIDIRecordMode::recording);
    EXPECT_EQ(store->hostedMIDIRecordBarCount(), 3);
    EXPECT_TRUE(store->isMIDIRecordActive());
    EXPECT_FALSE(store->midiRecordArmProgress());

    // The stop press arms the stop; the ring empties towards the end of the measure.
    store->toggleMIDIRecord();
    EXPECT_EQ(mode(), HostedMIDIRecordMode::armStop);
    EXPECT_EQ(armStop, (std::vector<bool>{true}));
    EXPECT_EQ(store->midiRecordArmProgress(), 0.75);
    EXPECT_TRUE(store->isMIDIRecordActive());
    store->toggleMIDIRecord();
    EXPECT_EQ(mode(), HostedMIDIRecordMode::recording);
    EXPECT_EQ(armStop, (std::vector<bool>{true, false}));

    // The engine is the authority: states outside 0..3 read as idle, negative bars as 0, a
    // measure progress that is not a number as 0.
    struct Case {
        int64_t state, bars;
        double progress;
        HostedMIDIRecordMode mode;
        int64_t shownBars;
        double shownProgress;
    };
    const Case cases[] = {
        {1, 9, 0.5, HostedMIDIRecordMode::armStart, 0, 0.5},
        {3, -4, std::nan(""), HostedMIDIRecordMode::armStop, 0, 0.0},
        {2, 5, -1.0, HostedMIDIRecordMode::recording, 5, 0.0},
    };
    for (const Case& c : cases) {
        recorderState = c.state;
        recorderBars = c.bars;
        engine.progress = c.progress;
        store->pollMIDIRecordState();
        EXPECT_EQ(mode(), c.mode) << c.state;
        EXPECT_EQ(store->hostedMIDIRecordBarCount(), c.shownBars) << c.state;
        EXPECT_EQ(store->hostedMIDIRecordMeasureProgress(), c.shownProgress) << c.state;
    }
    recorderState = 7;
    store->pollMIDIRecordState(); // the recording ended: with no data, nothing to save
    EXPECT_EQ(mode(), HostedMIDIRecordMode::idle);
    EXPECT_EQ(consumed, 1);
    ASSERT_TRUE(store->dialog());
    EXPECT_EQ(store->dialog()->title, "MIDI export");
    EXPECT_EQ(store->dialog()->message, "unable to save");
    EXPECT_FALSE(store->dialog()->prefersGlobalAccent);
    EXPECT_EQ(store->hostedMIDIRecordBarCount(), 0);
}

TEST_F(MIDIRecordTest, AFinishedRecordingAsksForAFolder)
{
    // Ended without a whole bar: nothing is taken and nothing is said.
    recorderState = 2;
    store->pollMIDIRecordState();
    recorderState = 0;
    recorderBars = 0;
    store->pollMIDIRecordState();
    EXPECT_EQ(consumed, 0);
    EXPECT_FALSE(store->dialog());
    EXPECT_EQ(store->hostedMIDIRecordBarCount(), 0);

    store->currentPresetName.set("  Night Drive ");
    recordedData = SequencerStore::Bytes{'M', 'T', 'h', 'd'};
    recorderState = 3;
    recorderBars = 8;
    store->pollMIDIRecordState();
    recorderState = 0;
    store->pollMIDIRecordState();
    EXPECT_EQ(consumed, 1);
    EXPECT_EQ(store->pendingMIDIExportData, recordedData);
    EXPECT_EQ(store->pendingMIDIExportBarCount, 8);
    EXPECT_TRUE(std::regex_match(store->pendingMIDIExportFileName,
                                 std::regex(R"(\d{4}-\d\d-\d\d \d\dh\d\d kepsteps Night Drive 3tracks 8bars\.mid)")))
        << store->pendingMIDIExportFileName;
    EXPECT_TRUE(store->isMIDIExportFolderPickerPresented());

    // A second recording stays in the engine while the first waits to be saved.
    recorderState = 2;
    store->pollMIDIRecordState();
    recorderState = 0;
    recorderBars = 2;
    store->pollMIDIRecordState();
    EXPECT_EQ(consumed, 1);
    EXPECT_EQ(store->pendingMIDIExportBarCount, 8);

    // Adopting another document drops the pending export.
    store->replaceDocument(documentWithTracks(1), true, false, "Replace preset");
    EXPECT_FALSE(store->pendingMIDIExportData);
    EXPECT_TRUE(store->pendingMIDIExportFileName.empty());
    EXPECT_EQ(store->pendingMIDIExportBarCount, 0);
    EXPECT_FALSE(store->isMIDIExportFolderPickerPresented());
}

TEST_F(MIDIRecordTest, ExportFileNames)
{
    const std::regex stamp(R"(\d{4}-\d\d-\d\d \d\dh\d\d )");
    struct Case {
        const char* presetName;
        size_t tracks;
        int64_t bars;
        const char* rest;
    };
    const Case cases[] = {
        {"Night Drive", 3, 8, "kepsteps Night Drive 3tracks 8bars.mid"},
        {"  kepSTEPS  ", 3, 8, "kepsteps 3tracks 8bars.mid"},
        {"a/b?c", 1, 2, "kepsteps a b c 1tracks 2bars.mid"},
        {"", 2, 1, "kepsteps 2tracks 1bars.mid"},
        {"///", 2, 1, "kepsteps 2tracks 1bars.mid"},
        {"../..", 2, 1, "kepsteps 2tracks 1bars.mid"},
        {"Bass", 0, 0, "kepsteps Bass 1tracks 1bars.mid"},
        {"Bass", 7, -3, "kepsteps Bass 6tracks 1bars.mid"},
    };
    for (const Case& c : cases) {
        Preset document = documentWithTracks(c.tracks == 0 ? 1 : c.tracks);
        if (c.tracks == 0)
            document.tracks.clear();
        store->preset.set(document);
        store->currentPresetName.set(c.presetName);
        const std::string name = store->midiExportFileName(c.bars);
        std::smatch match;
        ASSERT_TRUE(std::regex_search(name, match, stamp)) << name;
        EXPECT_EQ(match.position(0), 0) << name;
        EXPECT_EQ(match.suffix().str(), c.rest) << c.presetName;
    }
}

TEST_F(MIDIRecordTest, SanitizedNameParts)
{
    const std::pair<std::string, std::string> cases[] = {
        {"Night Drive", "Night Drive"},
        {"  a/b?c  ", "a b c"},
        {"tab\there\nand  more", "tab here and more"},
        {"keep -_:+ these", "keep -_:+ these"},
        {"Ünïcödé 42", "Ünïcödé 42"},
        {"", "kepsteps"},
        {"///", "kepsteps"},
        {"..", "kepsteps"},
        {std::string(100, 'x'), std::string(80, 'x')},
        {std::string("bad\xff") + "utf", "bad utf"},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(SequencerStore::sanitizeFileNameComponent(text), expected) << text;
}

TEST_F(MIDIRecordTest, WithoutTheEnginesRecorderNothingIsRecorded)
{
    // As the editor bridge builds the store: no record closures at all.
    makeStore(documentWithTracks(2));
    hostLikeTheBridge();
    store->hostedMIDIRecordAvailable = false;
    engine.moving = true;
    store->toggleMIDIRecord();
    EXPECT_EQ(mode(), HostedMIDIRecordMode::armStart); // armed in the store, nothing in the engine
    tick();
    EXPECT_EQ(mode(), HostedMIDIRecordMode::idle);
    EXPECT_FALSE(store->pendingMIDIExportData);
    EXPECT_FALSE(store->isMIDIExportFolderPickerPresented());
    EXPECT_FALSE(store->dialog());
}

} // namespace
} // namespace kep::testing
