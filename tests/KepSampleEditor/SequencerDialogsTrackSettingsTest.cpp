// The track settings dialog: what its fields show, the menus they open, the commands of the
// choices and the portamento value drags with their undo steps.

#include "KepSampleEditor/SequencerDialogs/PortamentoValueScrubField.h"
#include "KepSampleEditor/SequencerDialogs/TrackSettingsModal.h"
#include "SequencerDialogsTestSupport.h"

namespace kep::test {
namespace {

class TrackSettingsTest : public SequencerDialogTest {
protected:
  // Sets the active modal to settings before mounting, so the dialog starts in the state the store
  // has while it is open.
  TrackSettingsModal& open() {
    store.activeModal.set(KepModal::settings);
    return mount(std::make_unique<TrackSettingsModal>(store));
  }
  // Edits a copy of the whole preset, changes only track 0 and writes the preset back, then
  // settles so any open view shows the change.
  void editTrack(const std::function<void(Track&)>& edit) {
    Preset doc = store.preset();
    edit(doc.tracks[0]);
    store.preset.set(doc);
    settle();
  }
  // Runs the action of the item with this label in the open menu.
  void choose(const std::string& label) {
    // Needs an open menu; without one the test stops here.
    ASSERT_TRUE(store.dropdown());
    // The items are copied because clearing the dropdown just below destroys the request that
    // holds them, and the chosen item's action must still be callable.
    const auto items = store.dropdown()->items;
    for (const auto& item : items) {
      if (item.label == label) {
        // The menu is cleared before the action runs, so the store has no open menu while the
        // choice is applied.
        store.dropdown.set(std::nullopt);
        item.action();
        settle();
        return;
      }
    }
    // A label that is not in the menu fails the test.
    FAIL() << "no item " << label;
  }
  // Expects an open menu; returns the labels of the items flagged active, in menu order.
  std::vector<std::string> activeLabels() const {
    std::vector<std::string> out;
    for (const auto& item : store.dropdown()->items)
      if (item.active) out.push_back(item.label);
    return out;
  }
};

// Controller numbers with a known name read as the number, a space and the name; the others, such
// as 0, 3 and 127, read as the bare number.
TEST(TrackSettingsNames, ControllerNames) {
  struct Case {
    int64_t n;
    const char* text;
  };
  for (const auto& c : std::vector<Case>{{0, "0"},
                                         {1, "1 Modulation Wheel"},
                                         {3, "3"},
                                         {10, "10 Pan"},
                                         {65, "65 Portamento On/Off"},
                                         {74, "74 Brightness"},
                                         {93, "93 Chorus Send"},
                                         {127, "127"}})
    EXPECT_EQ(TrackSettingsModal::ccName(c.n), c.text);
  EXPECT_EQ(TrackSettingsModal::fillLabel(FillEmpty::circularOctDown), "Circular -1 oct");
}

TEST(TrackSettingsNames, PortamentoDragRounding) {
  struct Case {
    int64_t start;
    double dy;
    int64_t value;
  };
  // The cases expect the start minus dy over 5, rounded with halves away from zero and held to 0
  // through 127. For example, 100 and -12 give 100 + 2.4, so 102; -12.5 gives 2.5, so 103; 120 and
  // -100 give 140, held to 127; 3 and +40 give -5, held to 0.
  for (const auto& c : std::vector<Case>{{100, -12, 102}, {100, -13, 103}, {100, -12.5, 103}, {120, -100, 127}, {3, 40, 0}, {50, 2, 50}})
    EXPECT_EQ(PortamentoValueScrubField::draggedValue(c.start, c.dy, 5), c.value) << c.dy;
}

TEST_F(TrackSettingsTest, FieldsShowTheActiveTrack) {
  editTrack([](Track& t) {
    t.name = "Bass line";
    t.ccA = 74;
    t.ccB = 71;
    t.portamentoCC = 0;
  });
  TrackSettingsModal& modal = open();
  EXPECT_EQ(modal.panel()->frameIn().width, 420);
  EXPECT_TRUE(hasText("Track settings"));
  EXPECT_TRUE(hasText("Bass line"));
  EXPECT_TRUE(hasText("Fill missing notes"));
  EXPECT_FALSE(hasText("Portamento CC ON value"));  // no portamento controller, no value rows
  EXPECT_FALSE(modal.portamentoOnField()->isShown());
  save("track-settings");

  // The dialog is already open, so the portamento rows must appear from the preset change alone,
  // without opening it again.
  editTrack([](Track& t) { t.portamentoCC = 65; });
  EXPECT_TRUE(hasText("Portamento CC ON value"));
  EXPECT_TRUE(modal.portamentoOffField()->isShown());
}

TEST_F(TrackSettingsTest, MenusOpenAtTheirFieldsWithTheCurrentEntryMarked) {
  editTrack([](Track& t) {
    t.ccA = 74;
    t.accentColorHex = 0xA45B5E;
    t.fillEmpty = FillEmpty::circular;
  });
  TrackSettingsModal& modal = open();

  click(modal.field(modal.ccAAnchor));
  ASSERT_TRUE(store.dropdown());
  EXPECT_EQ(store.dropdown()->anchorID, modal.ccAAnchor);
  EXPECT_EQ(store.dropdown()->width, 210);
  EXPECT_TRUE(store.dropdown()->vertical);
  EXPECT_FALSE(store.dropdown()->sticky);
  // One item for each controller number, 0 through 127. Item 0 is highlighted but not active,
  // because the active one follows the track's ccA.
  ASSERT_EQ(store.dropdown()->items.size(), 128u);
  EXPECT_EQ(store.dropdown()->items[0].label, "0");
  EXPECT_TRUE(store.dropdown()->items[0].highlight);
  EXPECT_EQ(activeLabels(), (std::vector<std::string>{"74 Brightness"}));

  click(modal.field(modal.portamentoCCAnchor));
  // In the portamento menu, 0 is labelled OFF. It is active because this edit leaves the track's
  // portamento controller at 0.
  EXPECT_EQ(store.dropdown()->items[0].label, "0 OFF");
  EXPECT_EQ(activeLabels(), (std::vector<std::string>{"0 OFF"}));

  click(modal.field(modal.accentColorAnchor));
  EXPECT_EQ(store.dropdown()->width, 130);
  std::vector<std::string> colours;
  for (const auto& item : store.dropdown()->items) colours.push_back(item.label);
  // The palette has six entries with lowercase hex labels, and the stored 0xA45B5E marks the
  // second entry.
  EXPECT_EQ(colours, (std::vector<std::string>{"5394a7", "a45b5e", "6ea49b", "aea892", "887a96", "cbcacb"}));
  EXPECT_EQ(activeLabels(), (std::vector<std::string>{"a45b5e"}));
  // The item's background is the 24-bit colour with an opaque alpha byte appended.
  EXPECT_EQ(store.dropdown()->items[1].optionBackgroundColor, 0xA45B5EFFu);

  click(modal.field(modal.fillAnchor));
  EXPECT_EQ(store.dropdown()->width, 180);
  EXPECT_EQ(activeLabels(), (std::vector<std::string>{"Circular"}));
}

TEST_F(TrackSettingsTest, ChoicesApplyOneFieldInOneUndoStep) {
  TrackSettingsModal& modal = open();
  const size_t initial = undoLabels().size();

  click(modal.field(modal.ccBAnchor));
  choose("93 Chorus Send");
  EXPECT_EQ(activeTrack().ccB, 93);
  // A real change adds exactly one undo step labelled "Track settings".
  ASSERT_EQ(undoLabels().size(), initial + 1);
  EXPECT_EQ(undoLabels().back(), "Track settings");

  click(modal.field(modal.ccBAnchor));
  choose("93 Chorus Send");  // already the value: nothing recorded
  EXPECT_EQ(undoLabels().size(), initial + 1);

  click(modal.field(modal.portamentoCCAnchor));
  choose("65 Portamento On/Off");
  EXPECT_EQ(activeTrack().portamentoCC, 65);
  EXPECT_TRUE(modal.portamentoOnField()->isShown());
  click(modal.field(modal.portamentoCCAnchor));
  choose("0 OFF");
  EXPECT_FALSE(modal.portamentoOnField()->isShown());

  click(modal.field(modal.fillAnchor));
  // Fill choices map their labels to FillEmpty values; other fields must not be reset by the step.
  choose("Circular +1 oct");
  EXPECT_EQ(activeTrack().fillEmpty, FillEmpty::circularOctUp);
  EXPECT_EQ(activeTrack().ccB, 93);  // the other fields keep their values
}

TEST_F(TrackSettingsTest, ColoursOutsideThePaletteAndOutOfRange) {
  struct Case {
    int64_t stored;
    int activeCount;
  };
  // 0x123456 is not in the palette, -5 is negative and 0x1FFFFFF needs more than 24 bits, so no
  // entry is marked for them; 0x887A96 is the fifth palette entry, so exactly one is.
  for (const auto& c : std::vector<Case>{{0x123456, 0}, {-5, 0}, {0x1FFFFFF, 0}, {0x887A96, 1}}) {
    editTrack([&](Track& t) { t.accentColorHex = c.stored; });
    TrackSettingsModal& modal = open();
    click(modal.field(modal.accentColorAnchor));
    EXPECT_EQ(static_cast<int>(activeLabels().size()), c.activeCount) << c.stored;
  }
}

TEST_F(TrackSettingsTest, PortamentoDragIsOneUndoStepFromItsFirstChange) {
  editTrack([](Track& t) {
    t.portamentoCC = 65;
    t.portamentoOnValue = 100;
  });
  TrackSettingsModal& modal = open();
  const size_t initial = undoLabels().size();
  PortamentoValueScrubField* on = modal.portamentoOnField();

  dragVertically(on, 0);  // a click: no change, no step
  EXPECT_EQ(undoLabels().size(), initial);

  const ui::Point c = centerOf(on);
  window.pointerDown(c);
  // Moving up 13 points gives 13 / 5 = 2.6, rounded to 3, so 100 becomes 103. That first change
  // opens the transaction.
  window.pointerMove({c.x, c.y - 13});
  EXPECT_EQ(activeTrack().portamentoOnValue, 103);
  EXPECT_TRUE(on->transactionActive());
  // 200 / 5 = 40 would give 140, which is held at 127.
  window.pointerMove({c.x, c.y - 200});
  EXPECT_EQ(activeTrack().portamentoOnValue, 127);
  window.pointerMove(c);  // back to the start value
  window.pointerUp(c);
  settle();
  EXPECT_EQ(activeTrack().portamentoOnValue, 100);
  // One step is recorded even though the value ends where it began, because the drag changed it on
  // the way.
  ASSERT_EQ(undoLabels().size(), initial + 1);  // it changed on the way
  EXPECT_EQ(undoLabels().back(), "Portamento CC value");
  // The start value is cleared on release and the store's transaction depth returns to 0, so the
  // next drag begins a fresh step.
  EXPECT_FALSE(on->dragStartValue());
  EXPECT_EQ(store.txnDepth(), 0);
}

TEST_F(TrackSettingsTest, RenameRaisesThePromptAndCloseEndsTheDialog) {
  TrackSettingsModal& modal = open();
  click(shown("rename"));
  ASSERT_TRUE(store.dialog());
  EXPECT_EQ(store.dialog()->title, "Rename track");
  // The rename prompt is a store dialog raised over the modal, not a replacement for it.
  EXPECT_EQ(store.activeModal(), KepModal::settings);  // stays open underneath

  click(modal.findDescendant("modal-close"));
  EXPECT_FALSE(store.activeModal());
}

}  // namespace
}  // namespace kep::test
