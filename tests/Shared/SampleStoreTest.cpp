// The store's state and lifecycle: initial values, the setter rule, Tips, the readout timer,
// initialising, the input configuration and default slot values.

#include <cstdlib>
#include <fstream>

#include <nlohmann/json.hpp>

#include "SampleStoreFixture.h"

namespace kep {
namespace {

using testing::SampleStoreTestBase;

// No fakes are installed, so these tests run the store without any host or drums closures.
class SampleStoreTest : public SampleStoreTestBase {};

TEST_F(SampleStoreTest, NewStoreHasTheInitialValues) {
    EXPECT_EQ(store.preset(), makeDefaultSamplePreset());
    EXPECT_EQ(store.preset().presetName, "New Preset");
    EXPECT_EQ(store.selectedSlotIndex(), 0);
    EXPECT_EQ(store.auditionMonitorLevel(), 71);
    EXPECT_EQ(store.recInputMeterDb(), -96.0f);
    EXPECT_TRUE(store.drumsSequencerEnabled());
    EXPECT_TRUE(store.knobThemeFollowsFile());
    EXPECT_FALSE(store.midiLearnSelection());
    EXPECT_FALSE(store.copySourceSlotIndex());
    EXPECT_FALSE(store.dialog());
    EXPECT_EQ(store.loadDialogFolderID(), "factory");
    EXPECT_EQ(store.presetDialogFolderID(), "__preset_home__");
    EXPECT_EQ(store.hostedPreservedStateOutcome(), PresetLoadOutcome::corruptData());
    EXPECT_TRUE(store.undoStack().empty());
    EXPECT_TRUE(store.redoStack().empty());
    EXPECT_EQ(store.lastEditDate(), SampleStore::kDistantPast);

    const std::vector<LoadDialogFolder> folders{{"factory", "Factory", false, std::nullopt},
                                                {"presets", "From My Presets", false, std::nullopt},
                                                {"recordings", "Recordings", false, std::nullopt}};
    EXPECT_EQ(store.loadDialogFolders(), folders);
    ASSERT_EQ(store.presetDialogFolders().size(), 1u);
    EXPECT_EQ(store.presetDialogFolders()[0].name, "Home");
}

// Edits work with every closure unset.
TEST_F(SampleStoreTest, AStoreWithoutClosuresStillEdits) {
    store.selectSlot(2);
    store.setSelectedSlotKey(70);
    store.toggleSelectedSlotMute();
    store.setMasterOutputDb(-6);
    EXPECT_EQ(slot(2).key, 70);
    EXPECT_TRUE(slot(2).mute);
    EXPECT_EQ(store.preset().masterOutputDb, -6);
}

// ---------------------------------------------------------------- setter rule

TEST_F(SampleStoreTest, ObservedPropertiesNotifyOnlyOnChange) {
    int selection = 0;
    auto a = store.selectedSlotIndex.observe([&](int) { ++selection; });
    store.selectedSlotIndex.set(0);
    EXPECT_EQ(selection, 0);
    store.selectedSlotIndex.set(3);
    EXPECT_EQ(selection, 1);
    store.selectedSlotIndex.set(3);
    EXPECT_EQ(selection, 1);

    int presets = 0;
    auto b = store.preset.observe([&](const SamplePreset&) { ++presets; });
    store.preset.set(store.preset());
    EXPECT_EQ(presets, 0);
    SamplePreset changed = store.preset();
    changed.slots[1].fine = 3;
    store.preset.set(changed);
    EXPECT_EQ(presets, 1);

    int blobs = 0;
    auto c = store.hostedPreservedStateBlob.observe([&](const auto&) { ++blobs; });
    store.setHostedPreservedStateBlob(std::nullopt);
    EXPECT_EQ(blobs, 0);
    store.setHostedPreservedStateBlob(std::vector<uint8_t>{1, 2, 3});
    store.setHostedPreservedStateBlob(std::vector<uint8_t>{1, 2, 3});
    EXPECT_EQ(blobs, 1);

    int outcomes = 0;
    auto d = store.hostedPreservedStateOutcome.observe([&](const auto&) { ++outcomes; });
    store.setHostedPreservedStateOutcome(PresetLoadOutcome::corruptData());
    EXPECT_EQ(outcomes, 0);
    store.setHostedPreservedStateOutcome(PresetLoadOutcome::unsupportedVersion("v2"));
    store.setHostedPreservedStateOutcome(PresetLoadOutcome::unsupportedVersion("v2"));
    EXPECT_EQ(outcomes, 1);
    store.setHostedPreservedStateOutcome(PresetLoadOutcome::unsupportedVersion("v3"));
    EXPECT_EQ(outcomes, 2);
}

// Requests notify on every write, even nullopt over nullopt: two such writes each, plus the alert,
// gives 3 dialogs.
TEST_F(SampleStoreTest, RequestsNotifyOnEveryWrite) {
    int dialogs = 0, dropdowns = 0, submenus = 0;
    auto a = store.dialog.observe([&](const auto&) { ++dialogs; });
    auto b = store.dropdown.observe([&](const auto&) { ++dropdowns; });
    auto c = store.dropdownSubmenu.observe([&](const auto&) { ++submenus; });
    for (int i = 0; i < 2; ++i) {
        store.dialog.set(std::nullopt);
        store.dropdown.set(std::nullopt);
        store.dropdownSubmenu.set(std::nullopt);
    }
    store.dialog.set(DialogRequest::alert("A", "B"));
    EXPECT_EQ(dialogs, 3);
    EXPECT_EQ(dropdowns, 2);
    EXPECT_EQ(submenus, 2);
}

// Requests with equal content still get distinct ids, which is why equal writes count as changes.
TEST_F(SampleStoreTest, EveryRequestGetsAFreshIdentity) {
    const DialogRequest first = DialogRequest::alert("A", "B");
    const DialogRequest second = DialogRequest::alert("A", "B");
    EXPECT_NE(first.id, second.id);
    EXPECT_NE(DropdownItem().id, DropdownItem().id);
    EXPECT_EQ(first.confirmLabel, "OK");
    EXPECT_EQ(first.cancelLabel, "Cancel");
}

// ---------------------------------------------------------------- Tips

TEST_F(SampleStoreTest, TipsShowOncePerProcess) {
    // The shown flag is per process, so it is reset before and after the test to keep other tests
    // unaffected; only the first store presents Tips.
    SampleStore::resetTipsShownForTesting();
    SampleStore second(loop, &defaults);
    store.presentTipsIfNeeded();
    second.presentTipsIfNeeded();
    EXPECT_TRUE(store.isTipsPresented());
    EXPECT_FALSE(second.isTipsPresented());

    // Dismissing without the flag hides Tips but stores nothing.
    store.dismissTips(false);
    EXPECT_FALSE(store.isTipsPresented());
    EXPECT_FALSE(defaults.boolValue(SampleStore::kTipsDismissedKey));
    SampleStore::resetTipsShownForTesting();
}

TEST_F(SampleStoreTest, DismissedTipsNeverShow) {
    SampleStore::resetTipsShownForTesting();
    // Dismissing with the flag is stored, and later requests then present nothing.
    store.dismissTips(true);
    EXPECT_EQ(defaults.boolValue(SampleStore::kTipsDismissedKey), true);
    store.presentTipsIfNeeded();
    EXPECT_FALSE(store.isTipsPresented());
    SampleStore::resetTipsShownForTesting();
}

// ---------------------------------------------------------------- readout

TEST_F(SampleStoreTest, ReadoutClearsThreeSecondsAfterTheLatestCall) {
    // The readout clears 3 s after the latest call: called again at t=2, it is still set at t=4.9
    // and gone by t=5.1.
    store.showLastChangedControl("LPF", "40");
    EXPECT_EQ(store.lastChangedControlInfo(), (LastChangedControlInfo{"LPF", "40"}));
    loop.advance(2.0);
    store.showLastChangedControl("LPF", "41");
    loop.advance(1.5);  // 3.5 s after the first call
    EXPECT_EQ(store.lastChangedControlInfo(), (LastChangedControlInfo{"LPF", "41"}));
    loop.advance(1.4);
    EXPECT_TRUE(store.lastChangedControlInfo());
    loop.advance(0.2);
    EXPECT_FALSE(store.lastChangedControlInfo());
}

// An equal readout does not notify, but bumps the token to 2 and restarts the time, so it is still
// shown at t=4.
TEST_F(SampleStoreTest, EqualReadoutIsStoredSilentlyButRestartsItsTime) {
    int notified = 0;
    auto s = store.lastChangedControlInfo.observe([&](const auto&) { ++notified; });
    store.showLastChangedControl("SOLO", "ALL OFF");
    loop.advance(2.0);
    store.showLastChangedControl("SOLO", "ALL OFF");
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(store.lastChangedControlToken, 2u);
    loop.advance(2.0);
    EXPECT_TRUE(store.lastChangedControlInfo());
}

// The store is destroyed before its readout timer fires; passing means the late timer left it
// alone.
TEST_F(SampleStoreTest, ReadoutTimerOfAGoneStoreDoesNothing) {
    auto other = std::make_unique<SampleStore>(loop, &defaults);
    other->showLastChangedControl("LEVEL", "80");
    other.reset();
    loop.advance(5.0);  // must not touch the released store
    SUCCEED();
}

// ---------------------------------------------------------------- initialise

class SampleStoreInitializeTest : public SampleStoreTestBase {
protected:
    // Import returns an 8-frame ramp for any path; the preset is renamed "Before" with input mode
    // 1 and gain 40, and a dialog is opened so initialising can be seen closing it.
    void SetUp() override {
        installHostedFakes();
        installDrumsFakes();
        store.hostedImportSample = [this](const std::string& folder, const std::string& path, SampleImportChannel) {
            calls.push_back("import(" + folder + "," + path + ")");
            return std::optional<ImportedSample>(
                ImportedSample{testing::wavOf(testing::rampFrames(8), 32000), 8, false});
        };
        SamplePreset p = store.preset();
        p.presetName = "Before";
        p.recInputMode = 1;
        p.recInputGain = 40;
        store.preset.set(p);
        store.currentPresetName.set("Before");
        store.dialog.set(DialogRequest::alert("Open", "dialog"));
        calls.clear();
    }
};

TEST_F(SampleStoreInitializeTest, AsUndoStepLeavesOneStepBack) {
    // Initialising as an undo step resets the name but keeps the input settings, loads the factory
    // tone into slot 0, leaves one step holding "Before" and does not clear the drums history.
    store.initializePreset(true);
    EXPECT_EQ(store.preset().presetName, "New Preset");
    EXPECT_EQ(store.preset().recInputMode, 1);  // input settings stay
    EXPECT_EQ(store.preset().recInputGain, 40);
    EXPECT_EQ(store.currentPresetName(), "");
    EXPECT_FALSE(store.dialog());
    EXPECT_EQ(slot(0).sourceFolderID, "factory");
    EXPECT_EQ(slot(0).sourceFileName, "TONE.wav");
    EXPECT_EQ(slot(0).displayFileName, "TONE");
    EXPECT_EQ(slot(0).sampleLengthSmpl, 8);
    ASSERT_EQ(store.undoStack().size(), 1u);
    EXPECT_EQ(store.undoStack()[0].presetName, "Before");
    EXPECT_EQ(store.lastEditDate(), SampleStore::kDistantPast);
    EXPECT_EQ(countCalls("drumsDidClearHistory"), 0u);
    ASSERT_FALSE(adopted.empty());
    EXPECT_EQ(adopted.back(), store.preset());

    store.undo();
    EXPECT_EQ(store.preset().presetName, "Before");
}

TEST_F(SampleStoreInitializeTest, NotAsUndoStepEmptiesTheHistory) {
    pause();
    // Without an undo step the history is emptied and the drums side is told once that the
    // document was replaced; the -3 dB master level is gone.
    store.setMasterOutputDb(-3);
    store.initializePreset(false);
    EXPECT_TRUE(store.undoStack().empty());
    EXPECT_TRUE(store.redoStack().empty());
    EXPECT_EQ(countCalls("drumsDidReplaceDocument"), 1u);
    EXPECT_EQ(store.preset().masterOutputDb, 0);
}

TEST_F(SampleStoreInitializeTest, DocumentInitialiseGoesToTheJointStoreWhenPresent) {
    // With no drums closures initialisation resets locally; once set, both calls are forwarded to
    // the drums side in order.
    store.initializeDocument();
    EXPECT_EQ(store.preset().presetName, "New Preset");

    store.drumsInitializeDocument = [this] { calls.push_back("drumsInitializeDocument"); };
    store.drumsInitializeSequencerDocument = [this] { calls.push_back("drumsInitializeSequencerDocument"); };
    calls.clear();
    store.initializeDocument();
    store.initializeSequencerDocument();
    EXPECT_EQ(calls, (std::vector<std::string>{"drumsInitializeDocument", "drumsInitializeSequencerDocument"}));
}

// ---------------------------------------------------------------- input configuration, defaults, outputs

TEST_F(SampleStoreTest, InputCaptureConfigSendsModeGainAndMonitor) {
    // Without the host closure nothing is sent; modes outside 0..2, here 7 and -1, are sent as 0.
    store.pushInputCaptureConfig();  // no closure: nothing
    installHostedFakes();
    struct Case {
        int64_t mode;
        std::string expected;
    };
    for (const Case& c :
         {Case{0, "inputConfig(0,30,20)"}, Case{1, "inputConfig(1,30,20)"}, Case{2, "inputConfig(2,30,20)"},
          Case{7, "inputConfig(0,30,20)"}, Case{-1, "inputConfig(0,30,20)"}}) {
        SamplePreset p = store.preset();
        p.recInputMode = c.mode;
        p.recInputGain = 30;
        p.recMonitorLevel = 20;
        store.preset.set(p);
        calls.clear();
        store.pushInputCaptureConfig();
        EXPECT_EQ(calls, std::vector<std::string>{c.expected}) << "mode " << c.mode;
    }
}

// Defaults follow the selected slot: slot 5 gives key 65 and channel 6, slot 0 key 60 and channel
// 1; cutoff and release do not depend on the slot.
TEST_F(SampleStoreTest, DefaultSlotValues) {
    store.selectSlot(5);
    EXPECT_EQ(store.defaultSlotValue(&SampleSlot::key), 65);
    EXPECT_EQ(store.defaultSlotValue(&SampleSlot::channel), 6);
    EXPECT_EQ(store.defaultSlotValue(&SampleSlot::filterLpf), 100);
    EXPECT_EQ(store.defaultSlotValue(&SampleSlot::envRelease), 18);
    store.selectSlot(0);
    EXPECT_EQ(store.defaultSlotValue(&SampleSlot::key), 60);
    EXPECT_EQ(store.defaultSlotValue(&SampleSlot::channel), 1);
}

// Routing any slot to out3 turns on individual outputs; each bypass toggle notifies and sends
// bypass(1), then bypass(0).
TEST_F(SampleStoreTest, BypassOfIndividualOutputs) {
    installHostedFakes();
    EXPECT_FALSE(store.usesIndividualOutputs());
    store.setSelectedSlotOutput(SlotOutput::out3);
    EXPECT_TRUE(store.usesIndividualOutputs());
    int notified = 0;
    auto s = store.bypassIndividualOutputs.observe([&](bool) { ++notified; });
    calls.clear();
    store.toggleBypassIndividualOutputs();
    store.toggleBypassIndividualOutputs();
    EXPECT_EQ(notified, 2);
    EXPECT_EQ(calls, (std::vector<std::string>{"bypass(1)", "bypass(0)"}));
}

TEST_F(SampleStoreTest, ImportAllDestinationDismissed) {
    store.isImportAllDestinationPresented.set(true);
    store.importAllDestinationIsNewFolder.set(true);
    store.importAllNewFolderName.set("Drums");
    store.importAllDestinationFolderName = "Drums";
    // Dismissing resets all four destination fields, including the plain folder name.
    store.dismissImportAllDestination();
    EXPECT_FALSE(store.isImportAllDestinationPresented());
    EXPECT_FALSE(store.importAllDestinationIsNewFolder());
    EXPECT_EQ(store.importAllNewFolderName(), "");
    EXPECT_FALSE(store.importAllDestinationFolderName);
}

TEST_F(SampleStoreTest, SlotClipboardFileIsLookedForUnderTheStorageRoot) {
    const auto home = std::filesystem::temp_directory_path() / ("kep-store-" + platform::newUuidString());
    std::filesystem::create_directories(home);
    const char* old = std::getenv("XDG_DATA_HOME");
    const std::string saved = old ? old : "";
    setenv("XDG_DATA_HOME", home.c_str(), 1);

    EXPECT_FALSE(store.slotClipboardHasContent());
    const auto folder = home / "Kep Music" / "Kep Sample" / "SlotClipboard";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "slot.json") << "{}";
    EXPECT_TRUE(store.slotClipboardHasContent());

    if (old)
        setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
    std::filesystem::remove_all(home);
}

} // namespace
} // namespace kep
