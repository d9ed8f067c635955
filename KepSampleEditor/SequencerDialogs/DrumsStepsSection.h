#pragma once

#include "platform/Observable.h"
#include "ui/Color.h"
#include "ui/View.h"

#include <memory>
#include <vector>

namespace kep {

class ContentColumn;
class SequencerStore;
class Sidebar;
class SampleStore;
class DrumsSceneRow;
class ModalHost;
class DropdownHost;
class StepsDialogHost;
struct StepsDialogRequest;

// The sequencer as the sampler window shows it, laid out at 1280 x 524 points: the scene row above
// a rounded panel that holds the step editor (lane sidebar and step editor column), and over them the layers in which every sequencer
// dialog, menu and alert opens (dialogs, then menus, then alerts on top). The window scales it.
class DrumsStepsSection : public ui::View {
public:
  static constexpr double kWidth = 1280;
  static constexpr double kHeight = 524;

  // The sampler store is optional (scene cells then carry no MIDI-learn marks).
  DrumsStepsSection(SequencerStore& store, SampleStore* sampleStore);
  ~DrumsStepsSection() override;

  // The accent of a dialog request: the global accent when it prefers it, else its own colour,
  // else the active track's colour.
  static ui::Color requestAccent(const SequencerStore& store, const StepsDialogRequest& request);

  DrumsSceneRow* sceneRow() const { return sceneRow_; }
  ui::View* panel() const { return panel_; }
  Sidebar* sidebar() const { return sidebar_; }
  ContentColumn* column() const { return column_; }
  ModalHost* modalLayer() const { return modalHost_; }
  DropdownHost* dropdownLayer() const { return dropdownHost_; }
  StepsDialogHost* dialogLayer() const { return dialogHost_; }

  ui::Size sizeThatFits(const ui::ProposedSize& proposal) override;
  void layout() override;

protected:
  void environmentChanged() override;
  void attachedToRoot() override { refreshAccent(); }

private:
  void refreshAccent();

  SequencerStore& store_;
  ui::View* content_ = nullptr;
  DrumsSceneRow* sceneRow_ = nullptr;
  ui::View* panel_ = nullptr;
  Sidebar* sidebar_ = nullptr;
  ContentColumn* column_ = nullptr;
  ModalHost* modalHost_ = nullptr;
  DropdownHost* dropdownHost_ = nullptr;
  StepsDialogHost* dialogHost_ = nullptr;
};

}  // namespace kep
