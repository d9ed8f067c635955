// The main menu's items and states, ALL OFF, the preset size text, the MIDI-to-slot switch and
// MIDI learn with its stored bindings and the record sent to the engine.

#include <nlohmann/json.hpp>

#include "SampleStoreFilesFixture.h"
#include "Shared/SampleStore/MIDIMappings.h"

namespace kep {
namespace {

using testing::SampleStoreFilesTestBase;

// Fixture for the main menu tests; it records every MIDI mapping record the store hands to the
// engine so the tests can check what was sent.
class SampleStoreMainMenuTest : public SampleStoreFilesTestBase {
protected:
    // One entry per call of hostedApplyMIDIMappings, in call order; an empty vector means nothing
    // was sent.
    std::vector<std::array<int32_t, kMIDILearnElementCount>> sentRecords;

    // The fakes are installed first, and the apply closure is then set to this recorder.
    void SetUp() override {
        installHostedFakes();
        store.hostedApplyMIDIMappings = [this](const std::array<int32_t, kMIDILearnElementCount>& r) {
            sentRecords.push_back(r);
        };
    }

    // Separators come out as "-", so an expected list shows both the item order and where the
    // dividers fall.
    std::vector<std::string> menuLabels() const {
        std::vector<std::string> labels;
        for (const DropdownItem& item : store.dropdown()->items) labels.push_back(item.isSeparator ? "-" : item.label);
        return labels;
    }
    // Returns the first item whose label matches exactly; throwing makes a missing item fail the
    // test instead of handing back a reference to nothing.
    const DropdownItem& menuItem(const std::string& label) const {
        for (const DropdownItem& item : store.dropdown()->items)
            if (item.label == label) return item;
        throw std::runtime_error("no item " + label);
    }
};

// The selected index is zero-based, so index 3 shows as "slot 4" in the copy and paste labels.
TEST_F(SampleStoreMainMenuTest, MenuItemsFollowTheInstalledClosuresAndState) {
    store.selectedSlotIndex.set(3);
    store.copySourceSlotIndex.set(1);
    store.dropdownSubmenu.set(DropdownSubmenuRequest{});
    // Opening the menu drops a pending copy source and any open submenu, as the next two checks
    // show.
    store.openMainMenu();
    ASSERT_TRUE(store.dropdown());
    EXPECT_FALSE(store.copySourceSlotIndex());
    EXPECT_FALSE(store.dropdownSubmenu());
    EXPECT_EQ(store.dropdown()->anchor, DropdownAnchor::menu);
    EXPECT_EQ(store.dropdown()->width, 200);
    EXPECT_EQ(store.dropdown()->columns, 1);
    // The base menu without sequencer closures, MIDI learn or routed outputs: nine entries
    // including three separators.
    EXPECT_EQ(menuLabels(), (std::vector<std::string>{"Initialize", "-", "Copy slot 4", "Paste into slot 4", "-",
                                                      "MIDI Learn", "Export/Import", "-", "About"}));
    // Paste stays disabled until a clipboard file exists.
    EXPECT_FALSE(menuItem("Paste into slot 4").enabled);
    EXPECT_FALSE(menuItem("MIDI Learn").active);
    const DropdownItem& transfer = menuItem("Export/Import");
    EXPECT_EQ(transfer.trailingSystemImage, "chevron.right");
    EXPECT_FALSE(transfer.closesDropdownOnTap);
    EXPECT_TRUE(menuItem("About").closesDropdownOnTap);

    // With the sequencer's closures, a routed slot, MIDI learn on and a clipboard file.
    store.drumsInitializeSequencerDocument = [this] { calls.push_back("initSequencer"); };
    store.drumsOpenSettingsDialog = [this] { calls.push_back("settings"); };
    store.drumsSequencerEnabled.set(true);
    // Turning learn on renames the item to "Exit MIDI Learn" and marks it active.
    store.toggleMIDILearn();
    SamplePreset p = store.preset();
    // Routing slot 3 away from master is what makes "Bypass individual outputs" appear.
    p.slots[2].output = SlotOutput::out2;
    store.preset.set(p);
    // Only the file's presence matters to the menu; "{}" is enough to enable paste.
    testing::writeText(env.root() / "SlotClipboard" / "slot.json", "{}");
    store.openMainMenu();
    // The sequencer closures add "Initialize sequencer" after "Initialize" and "Settings" before
    // "About", each with its own separators.
    EXPECT_EQ(menuLabels(), (std::vector<std::string>{"Initialize", "Initialize sequencer", "-", "Copy slot 4",
                                                      "Paste into slot 4", "-", "Exit MIDI Learn",
                                                      "Bypass individual outputs", "-", "Export/Import", "-",
                                                      "Settings", "About"}));
    EXPECT_TRUE(menuItem("Paste into slot 4").enabled);
    EXPECT_TRUE(menuItem("Exit MIDI Learn").active);
    EXPECT_FALSE(menuItem("Bypass individual outputs").active);

    menuItem("Initialize sequencer").action();
    menuItem("Settings").action();
    EXPECT_EQ(calls, (std::vector<std::string>{"initSequencer", "settings"}));
    // The item's action toggles learn off again.
    menuItem("Exit MIDI Learn").action();
    EXPECT_FALSE(store.isMIDILearnActive());
    menuItem("About").action();
    EXPECT_TRUE(store.isAboutPresented());
    // Export/Import keeps the dropdown open and opens a submenu that records the item it came
    // from.
    menuItem("Export/Import").action();
    ASSERT_TRUE(store.dropdownSubmenu());
    EXPECT_EQ(store.dropdownSubmenu()->sourceItemLabel, "Export/Import");

    // The sequencer switched off hides its item; bypass stays while on even when nothing is routed.
    store.drumsSequencerEnabled.set(false);
    // Bypass is switched on while slot 3 is still routed; the slot is then put back on master.
    store.toggleBypassIndividualOutputs();
    p.slots[2].output = SlotOutput::master;
    store.preset.set(p);
    store.openMainMenu();
    // With the sequencer off, the item after "Initialize" is the separator again.
    EXPECT_EQ(menuLabels()[1], "-");
    EXPECT_TRUE(menuItem("Bypass individual outputs").active);
}

// A menu action that outlives its store must become a no-op.
TEST_F(SampleStoreMainMenuTest, MenuActionsDoNothingOnceTheStoreIsGone) {
    std::function<void()> action;
    {
        platform::UserDefaults defaults{std::filesystem::path()};
        SampleStore other(loop, &defaults);
        other.openMainMenu();
        // The last item of the base menu is "About".
        action = other.dropdown()->items.back().action;
    }
    action();  // must not touch the destroyed store
}

// A CC is bound only while learn is on, a control is selected and the number is in range.
TEST_F(SampleStoreMainMenuTest, LearningBindsPersistsAndSendsTheRecord) {
    store.learnMIDICC(74);  // not learning: nothing
    store.toggleMIDILearn();
    EXPECT_TRUE(store.isMIDILearnActive());
    store.learnMIDICC(74);  // no control chosen: nothing
    EXPECT_TRUE(sentRecords.empty());

    store.setMidiLearnSelection(MIDILearnElement::filterLpf);
    // 0, 128 and -1 are all rejected, so only 1 through 127 bind; 0 in a record means unbound.
    for (int cc : {0, 128, -1}) store.learnMIDICC(cc);
    EXPECT_TRUE(sentRecords.empty());

    store.learnMIDICC(74);
    ASSERT_EQ(sentRecords.size(), 1u);
    // The record holds one CC per element, with zeros elsewhere; filterLpf sits at index 5.
    std::array<int32_t, kMIDILearnElementCount> expected{};
    expected[5] = 74;
    EXPECT_EQ(sentRecords.back(), expected);
    ASSERT_TRUE(store.lastChangedControlInfo());
    EXPECT_EQ(store.lastChangedControlInfo()->name, "MIDI LEARN");
    // The confirmation names the short control label and its number, here "LPF = CC 74".
    EXPECT_EQ(store.lastChangedControlInfo()->value, "LPF = CC 74");

    // Binding the same number to the same control again sends no record.
    store.learnMIDICC(74);  // already bound: nothing
    EXPECT_EQ(sentRecords.size(), 1u);

    // One number may drive several controls; the selection stays for re-binding.
    store.setMidiLearnSelection(MIDILearnElement::scene3);
    // 74 is bound to scene3 as well, and then replaced by 20; filterLpf keeps 74, and scene3 at
    // index 20 now holds 20.
    store.learnMIDICC(74);
    store.learnMIDICC(20);
    expected[20] = 20;
    EXPECT_EQ(sentRecords.back(), expected);

    // Stored under every key, 0 for unmapped, and read back by a new store.
    const auto stored = defaults.value("midi_mappings_v1");
    ASSERT_TRUE(stored && stored->is_object());
    EXPECT_EQ(stored->size(), kMIDILearnElementCount);
    EXPECT_EQ(stored->at("filter_lpf"), 74);
    EXPECT_EQ(stored->at("scene_3"), 20);
    EXPECT_EQ(stored->at("solo"), 0);
    // A store built on the same defaults reads the bindings back unchanged.
    SampleStore reopened(loop, &defaults);
    EXPECT_EQ(reopened.midiMappings(), store.midiMappings());
    EXPECT_EQ(reopened.midiMappings().record(), expected);

    // Leaving learn clears the selection but keeps both bindings.
    store.toggleMIDILearn();
    EXPECT_FALSE(store.isMIDILearnActive());
    EXPECT_FALSE(store.midiLearnSelection());
    EXPECT_EQ(store.midiMappings().ccByElement.size(), 2u);
}

// Clearing acts only while learn is on, and only on a control that has a binding.
TEST_F(SampleStoreMainMenuTest, ClearingRemovesOnlyBoundControlsWhileLearning) {
    store.toggleMIDILearn();
    store.setMidiLearnSelection(MIDILearnElement::outputLevel);
    store.learnMIDICC(7);
    // The info is reset so the next check shows whether clearing posts anything.
    store.lastChangedControlInfo.set(std::nullopt);
    const size_t sent = sentRecords.size();

    // Mute has no binding, so nothing is sent and nothing is shown.
    store.clearMIDILearnMapping(MIDILearnElement::mute);  // unmapped: nothing shown
    EXPECT_FALSE(store.lastChangedControlInfo());
    EXPECT_EQ(sentRecords.size(), sent);

    // Removing the only binding sends an all-zero record, posts "LEVEL CLEARED" and stores 0.
    store.clearMIDILearnMapping(MIDILearnElement::outputLevel);
    EXPECT_TRUE(store.midiMappings().ccByElement.empty());
    EXPECT_EQ(sentRecords.back(), (std::array<int32_t, kMIDILearnElementCount>{}));
    EXPECT_EQ(store.lastChangedControlInfo()->value, "LEVEL CLEARED");
    EXPECT_EQ(defaults.value("midi_mappings_v1")->at("output_level"), 0);

    // outputLevel is still selected, so 7 binds again.
    store.learnMIDICC(7);
    store.toggleMIDILearn();
    store.clearMIDILearnMapping(MIDILearnElement::outputLevel);  // learn off: nothing
    EXPECT_EQ(store.midiMappings().ccByElement.at(MIDILearnElement::outputLevel), 7);
}

// One value of the wrong type discards the whole object; out-of-range values, 0 and unknown keys
// are skipped one by one.
TEST_F(SampleStoreMainMenuTest, StoredBindingsAreReadStrictly) {
    struct Case {
        std::string name;
        nlohmann::json stored;
        std::map<MIDILearnElement, int> expected;
    };
    const std::vector<Case> cases{
        {"not a dictionary", nlohmann::json::array({1, 2}), {}},
        {"a value of another kind", {{"coarse", 5}, {"fine", "7"}}, {}},
        {"out of range and unknown keys", {{"coarse", 5}, {"fine", 128}, {"solo", 0}, {"whatever", 9}},
         {{MIDILearnElement::coarse, 5}}},
        {"scenes", {{"scene_1", 1}, {"scene_8", 127}}, {{MIDILearnElement::scene1, 1}, {MIDILearnElement::scene8, 127}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        defaults.setValue("midi_mappings_v1", c.stored);
        // Each case writes the raw JSON and reads it back with MIDIMappings::load.
        EXPECT_EQ(MIDIMappings::load(defaults).ccByElement, c.expected);
    }
    // A missing key loads as no bindings.
    defaults.removeValue("midi_mappings_v1");
    EXPECT_TRUE(MIDIMappings::load(defaults).ccByElement.empty());
}

TEST_F(SampleStoreMainMenuTest, SoloAllOffClearsEverySoloAsOneStep) {
    // With nothing soloed, no undo step is made and no info is posted.
    store.soloAllOff();
    EXPECT_FALSE(store.canUndo());
    EXPECT_FALSE(store.lastChangedControlInfo());

    SamplePreset p = store.preset();
    p.slots[1].solo = true;
    p.slots[4].solo = true;
    store.preset.set(p);
    store.soloAllOff();
    for (const SampleSlot& s : store.preset().slots) EXPECT_FALSE(s.solo);
    // Two slots change, yet only one undo entry and one adopted change are recorded.
    EXPECT_EQ(store.undoStack().size(), 1u);
    EXPECT_EQ(adopted.size(), 1u);
    EXPECT_EQ(store.lastChangedControlInfo()->name, "SOLO");
    EXPECT_EQ(store.lastChangedControlInfo()->value, "ALL OFF");
    // A single undo restores both solos.
    store.undo();
    EXPECT_TRUE(store.preset().slots[1].solo);
    EXPECT_TRUE(store.preset().slots[4].solo);
}

// Size is Base64 sample text plus the document without samples plus the sequencer half.
TEST_F(SampleStoreMainMenuTest, PresetSizeCountsSampleTextDocumentAndSequencer) {
    // 3000 bytes of sample become 4000 bytes of Base64 text each.
    SamplePreset p = store.preset();
    for (int i : {0, 1}) {
        // Base64 turns 3 bytes into 4 characters, so two 3000-byte samples count as 8000.
        p.slots[i].sampleData = SampleBytes(std::vector<uint8_t>(3000, 7));
        p.slots[i].sampleID = "id" + std::to_string(i);
    }
    for (int i = 2; i < 6; ++i) p.slots[i].sampleData.reset();
    store.preset.set(p);
    // The document size is measured on a copy with every sample removed, so sample bytes are not
    // counted twice.
    SamplePreset bare = p;
    for (SampleSlot& s : bare.slots) s.sampleData.reset();
    const auto documentSize = static_cast<int64_t>(encodeSamplePreset(bare).size());
    // The sequencer half is 1500 bytes here.
    store.drumsEncodeStepsHalf = [] { return std::optional<SampleStore::Bytes>(SampleStore::Bytes(1500, '{')); };

    const std::string text = store.presetSizeText();
    EXPECT_EQ(text, sampleSizeText(8000 + documentSize + 1500));

    // Other settings and the sequencer leave the cached text; a new sample does not.
    store.drumsEncodeStepsHalf = [] { return std::optional<SampleStore::Bytes>(SampleStore::Bytes(900000, '{')); };
    p.slots[0].filterLpf = 12;
    store.preset.set(p);
    EXPECT_EQ(store.presetSizeText(), text);
    // Changing a sampleID recomputes the text, which now picks up the 900000-byte steps half.
    p.slots[0].sampleID = "other";
    store.preset.set(p);
    EXPECT_EQ(store.presetSizeText(), sampleSizeText(8000 + documentSize + 900000));
}

TEST_F(SampleStoreMainMenuTest, MidiToSlotSwitchAndTips) {
    store.changeMIDIInCaptureEnabled(true);
    EXPECT_TRUE(store.midiInCaptureEnabled());
    EXPECT_EQ(store.lastChangedControlInfo()->name, "MIDI to current slot :");
    EXPECT_EQ(store.lastChangedControlInfo()->value, "ON");
    store.lastChangedControlInfo.set(std::nullopt);
    // Setting the value it already has posts nothing.
    store.changeMIDIInCaptureEnabled(true);
    EXPECT_FALSE(store.lastChangedControlInfo());
    store.changeMIDIInCaptureEnabled(false);
    EXPECT_EQ(store.lastChangedControlInfo()->value, "OFF");

    // Tips replace About rather than stacking on it.
    store.isAboutPresented.set(true);
    store.showTipsFromAbout();
    EXPECT_FALSE(store.isAboutPresented());
    EXPECT_TRUE(store.isTipsPresented());
}

} // namespace
} // namespace kep

namespace kep {
namespace {

class SampleStoreSaveButtonTest : public testing::SampleStoreFilesTestBase {};

// The 40-character name is cut to its first 30 characters, ending at "abcd".
TEST_F(SampleStoreSaveButtonTest, SaveOpensTheDialogWithTheNameCutTo30Characters) {
    SamplePreset p = store.preset();
    p.presetName = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcd0123456789";
    store.preset.set(p);
    store.openSavePresetDialog();
    EXPECT_TRUE(store.isPresetDialogPresented());
    EXPECT_EQ(store.presetDialogMode(), PresetDialogMode::save);
    EXPECT_EQ(store.presetDialogSaveName(), "ABCDEFGHIJKLMNOPQRSTUVWXYZabcd");
    EXPECT_FALSE(store.presetDialogSelectedFile());

    // An existing preset of that name in the current folder is selected in its stored spelling.
    ASSERT_TRUE(createUserFolder("Kits"));
    // A stored "bass" matches the name "BASS" in the current folder; the save field keeps "BASS"
    // while the selected file uses the stored spelling.
    storePreset("bass", "Kits");
    p.presetName = "BASS";
    store.preset.set(p);
    store.currentPresetName.set("BASS");
    store.currentPresetFolderName.set("Kits");
    store.openSavePresetDialog();
    EXPECT_EQ(store.presetDialogFolderID(), "Kits");
    EXPECT_EQ(store.presetDialogSaveName(), "BASS");
    EXPECT_EQ(store.presetDialogSelectedFile(), "bass");
}

} // namespace
} // namespace kep
