#pragma once

#include "platform/Observable.h"
#include "platform/RunLoop.h"
#include "ui/View.h"

#include <optional>
#include <string>
#include <vector>

namespace kep {

class SampleStore;
class KepButton;
class KepLoadButton;
class KepOutlinedModelLabel;
class KepSamplePreviewGlyph;
namespace ui {
class Label;
}

// The panel that names the selected slot and carries its sample actions: the title "SAMPLE n"
// (hold it to hear the slot; it blinks in the recording colour while any slot records), the
// sample's name with its EDIT tag (either opens the waveform editor), and COPY, CLEAR, LOAD and
// SAVE. Every action is a store call. Its frame is the whole canvas; elements sit at canvas
// coordinates.
class KepSampleGroup : public ui::View {
public:
  explicit KepSampleGroup(SampleStore& store);
  ~KepSampleGroup() override;

  // The title's opacity: while recording a 2 Hz blink (0.5 for the first quarter second of each
  // half second, then 0.2); otherwise 1 while pressed, else 0.8.
  static double titleOpacity(bool recording, bool pressing, double seconds);

  // View state of the preview press.
  bool sampleTitlePressing() const { return pressing_; }
  std::optional<int> previewingSlotIndex() const { return previewing_; }

  // The press on the title, as its pointer handlers drive it.
  void titlePressChanged();
  void titlePressEnded();

  ui::View* title() const { return title_; }
  KepOutlinedModelLabel* titleLabel() const { return titleLabel_; }
  KepSamplePreviewGlyph* previewGlyph() const { return glyph_; }
  ui::Label* sampleName() const { return name_; }
  KepButton* openEditorArea() const { return openEditor_; }
  KepLoadButton* copyButton() const { return copy_; }
  KepLoadButton* clearButton() const { return clear_; }
  KepLoadButton* loadButton() const { return load_; }
  KepLoadButton* saveButton() const { return save_; }

protected:
  void environmentChanged() override { refresh(); }
  void attachedToRoot() override { refresh(); }
  void detachedFromRoot() override;

private:
  void build();
  void refresh();
  void refreshTitleOpacity();
  bool recording() const;

  SampleStore& store_;
  ui::View* title_ = nullptr;
  KepSamplePreviewGlyph* glyph_ = nullptr;
  KepOutlinedModelLabel* titleLabel_ = nullptr;
  ui::Label* name_ = nullptr;
  ui::View* editTag_ = nullptr;
  KepButton* openEditor_ = nullptr;
  KepLoadButton* copy_ = nullptr;
  KepLoadButton* clear_ = nullptr;
  KepLoadButton* load_ = nullptr;
  KepLoadButton* save_ = nullptr;
  bool pressing_ = false;
  std::optional<int> previewing_;
  int renderedSlot_ = 0;
  platform::RunLoopHandle blinkTimer_;
  std::vector<platform::Subscription> subscriptions_;
};

}  // namespace kep
