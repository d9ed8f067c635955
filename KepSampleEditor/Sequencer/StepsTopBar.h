/*
 * Declares the top bar view. It holds a reference to the store and non-owning pointers to its
 * child controls, which the accessors expose. Two anchor strings are set once per bar, and a list
 * holds the store subscriptions made in the constructor.
 */
#pragma once

#include "platform/Observable.h"
#include "ui/StackView.h"

#include <array>
#include <string>
#include <vector>

namespace kep {

class AppPlayToggleButton;
class IconButton;
class MIDIRecordPill;
class NotePoolPreview;
class PillButton;
class SequencerStore;
class TapButton;
class TopBarSwingKnob;
struct StepsDropdownRequest;

// The sequencer's own top bar: title, note pool button and preview, app play, swing, undo and
// redo, step and MIDI record, resync, presets, save and the main menu.
class StepsTopBar : public ui::StackView {
public:
  StepsTopBar(SequencerStore& store, std::array<std::string, 12> semitones);
  ~StepsTopBar() override;

  // The twelve pitch names with sharps, "C" to "B".
  static std::array<std::string, 12> sharpSemitones();
  // Builds the main menu's dropdown request, anchored to menuAnchor. Each call returns new ids.
  StepsDropdownRequest mainMenuRequest() const;
  // Both anchors are UUIDs made at construction and fixed for the bar's lifetime. They are also
  // the identifiers of the presets and menu buttons.
  const std::string& presetsAnchor() const { return presetsAnchor_; }
  const std::string& menuAnchor() const { return menuAnchor_; }

  TapButton* notePoolButton() const { return notePoolButton_; }
  PillButton* notePoolPill() const { return notePoolPill_; }
  NotePoolPreview* notePoolPreview() const { return preview_; }
  AppPlayToggleButton* appPlayButton() const { return appPlay_; }
  TopBarSwingKnob* swingKnob() const { return swing_; }
  IconButton* undoButton() const { return undo_; }
  IconButton* redoButton() const { return redo_; }
  PillButton* stepRecordPill() const { return stepRecord_; }
  MIDIRecordPill* midiRecordPill() const { return midiRecord_; }
  PillButton* resyncPill() const { return resync_; }
  TapButton* presetsButton() const { return presets_; }
  TapButton* saveButton() const { return save_; }
  TapButton* menuButton() const { return menu_; }

private:
  void refresh();
  void saveAsDefault() const;

  // Must outlive the bar, because the controls' actions and the menu items call into it.
  SequencerStore& store_;
  std::string presetsAnchor_;
  std::string menuAnchor_;
  // True from the first changing swing value until the gesture ends. It makes sure one open and
  // one close are paired.
  bool swingEditActive_ = false;
  // True while the note pool button is held down; refresh turns it into the pill's active look.
  bool notePoolButtonPressed_ = false;
  // These pointers do not own anything. They point at children held by the stack view and are set
  // once in the constructor.
  TapButton* notePoolButton_ = nullptr;
  PillButton* notePoolPill_ = nullptr;
  NotePoolPreview* preview_ = nullptr;
  AppPlayToggleButton* appPlay_ = nullptr;
  TopBarSwingKnob* swing_ = nullptr;
  IconButton* undo_ = nullptr;
  IconButton* redo_ = nullptr;
  PillButton* stepRecord_ = nullptr;
  MIDIRecordPill* midiRecord_ = nullptr;
  PillButton* resync_ = nullptr;
  TapButton* presets_ = nullptr;
  TapButton* save_ = nullptr;
  TapButton* menu_ = nullptr;
  std::vector<platform::Subscription> subscriptions_;
};

}  // namespace kep
