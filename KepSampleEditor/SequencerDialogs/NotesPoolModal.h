#pragma once

#include "KepSampleEditor/SequencerDialogs/KeyboardScrollRequest.h"
#include "KepSampleEditor/SequencerDialogs/MidiInAudition.h"
#include "KepSampleEditor/SequencerDialogs/NotesPoolGrid.h"
#include "KepSampleEditor/SequencerDialogs/SceneAudition.h"
#include "platform/Observable.h"
#include "platform/RunLoop.h"
#include "ui/Color.h"
#include "ui/StackView.h"
#include "ui/View.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kep {

class KeyboardView;
class MiniKeyboardOverview;
class ModalOption;
class SequencerStore;
class StepsModalPanel;

// The note pool dialog: the pool's input (MIDI in or the scenes), a 128-key keyboard with its
// overview strip that edits and auditions the pool, saved chord progressions, shifting the pool,
// the row of scene chords and, for the scenes, their pattern changes per track. Everything it shows
// is read from the store and every edit is one of the store's operations; its own state (scroll
// position, audition switch and what the auditions sound) lives as long as the dialog is open.
class NotesPoolModal : public ui::View {
public:
  static constexpr double kKeyboardHeight = 155;

  explicit NotesPoolModal(SequencerStore& store);
  ~NotesPoolModal() override;

  SequencerStore& store() const { return store_; }
  NotesPoolGrid grid() const;
  bool isMIDIIn() const;
  // The scene row's blink phase: dim on even half seconds of its clock while a copy or swap is armed.
  bool blinkPhase() const;

  // View state.
  const KeyboardScrollRequest& sceneScrollRequest() const { return sceneScrollRequest_; }
  const std::string& chordProgressionPresetsAnchor() const { return chordProgressionPresetsAnchor_; }
  const std::string& sceneLaunchResolutionAnchor() const { return sceneLaunchResolutionAnchor_; }
  double keyboardScrollLeft() const { return keyboardScrollLeft_; }
  double keyboardViewportWidth() const { return keyboardViewportWidth_; }
  double keyboardContentWidth() const { return keyboardContentWidth_; }
  bool auditionEnabled() const { return auditionEnabled_; }
  void setAuditionEnabled(bool enabled);
  const SceneAudition& sceneAudition() const { return sceneAudition_; }
  const MidiInAudition& midiInAudition() const { return midiInAudition_; }
  KeyboardView* keyboard() const { return keyboard_; }
  MiniKeyboardOverview* overview() const { return overview_; }

  // Header and progression row.
  void selectInput(bool midiIn);
  void close();
  void openProgressionPresets();
  void saveProgression();

  // Scene row.
  void sceneTap(int64_t sceneIndex);
  void midiInSceneTap(int64_t sceneIndex);
  void copyAction();
  void swapAction();
  void storeAction();
  void latchAction();
  void clearAction();
  void openLaunchResolutionMenu();
  void beginSceneAudition(int64_t sceneIndex);
  void endSceneAudition();
  void shiftChordAndScroll(int64_t delta);

  // Scene pattern change.
  void patternTap(int64_t trackIndex, int64_t pattern);
  void autoResyncTap();

  // Audition of the MIDI input.
  void updateMIDIInAuditionHandler();
  void auditionMIDIInNote(int64_t note, bool isNoteOn);
  void releaseUnheldMIDIInAuditionNotes(bool latchEnabled);
  void stopMIDIInAudition();

  ui::Size sizeThatFits(const ui::ProposedSize& proposal) override;
  void layout() override;

protected:
  void attachedToRoot() override;
  void detachedFromRoot() override;
  void environmentChanged() override;

private:
  void scheduleRebuild();
  void rebuild();
  void replaceSection(ui::View*& slot, ui::StackView& parent, size_t index, std::unique_ptr<ui::View> fresh);
  std::unique_ptr<ui::View> makeHeader();
  std::unique_ptr<ui::View> makeProgressionRow(const NotesPoolGrid& g);
  std::unique_ptr<ui::View> makeSceneRow(const NotesPoolGrid& g);
  std::unique_ptr<ui::View> makeSceneCell(int64_t n, const NotesPoolGrid& g);
  std::unique_ptr<ui::View> makeMIDIInSceneCell(int64_t n);
  std::unique_ptr<ui::View> makeArmButton(const std::string& label, bool armed, bool blinks, double width,
                                         std::function<void()> action);
  std::unique_ptr<ui::View> makeLaunchResolutionButton(const NotesPoolGrid& g);
  std::unique_ptr<ui::View> makeScenePatternSection(const NotesPoolGrid& g);
  std::unique_ptr<ui::View> makeTrackPatternRow(int64_t trackIndex, const NotesPoolGrid& g);
  void updateKeyboard();
  void issueScrollRequest(std::vector<int64_t> fromPool, std::vector<int64_t> toPool);
  void blinkTick();
  void inputModeChanged();
  ui::Color activeTrackColor() const;
  int64_t activeTrackChannel() const;

  SequencerStore& store_;
  SceneAudition sceneAudition_;
  MidiInAudition midiInAudition_;

  KeyboardScrollRequest sceneScrollRequest_;
  std::string chordProgressionPresetsAnchor_;
  std::string sceneLaunchResolutionAnchor_;
  double keyboardScrollLeft_ = 0;
  double keyboardViewportWidth_ = 0;
  double keyboardContentWidth_ = 1;
  bool auditionEnabled_ = false;

  bool tickEven_ = false;
  bool wasMIDIIn_ = false;
  bool wasCopyArmed_ = false;
  bool wasSwapArmed_ = false;
  bool needsRebuild_ = true;

  StepsModalPanel* panel_ = nullptr;
  ui::StackView* keyboardBlock_ = nullptr;
  ui::View* header_ = nullptr;
  ui::View* progressionRow_ = nullptr;
  ui::View* sceneRow_ = nullptr;
  ui::View* scenePatterns_ = nullptr;
  ui::View* keyboardArea_ = nullptr;
  KeyboardView* keyboard_ = nullptr;
  MiniKeyboardOverview* overview_ = nullptr;
  ModalOption* auditionToggle_ = nullptr;

  platform::RunLoopHandle blinkTimer_;
  std::vector<platform::Subscription> subscriptions_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace kep
