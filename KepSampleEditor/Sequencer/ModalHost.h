#pragma once

#include "Shared/SequencerStore/SequencerStoreEnums.h"
#include "platform/Observable.h"
#include "ui/View.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace kep {

class SequencerStore;

// The layer over the sequencer section that shows the store's open dialog (`activeModal`): next to
// the view that published itself as the dialog's anchor, or centred, over a dimmed backdrop whose
// click closes it (the note pool and performance dialogs have none, and the views around them stay
// usable). The dialog gets the accent and the width it may take from the layer.
class ModalHost : public ui::View {
public:
  // Makes the dialog of one kind; the section that owns the layer supplies them.
  using Builder = std::function<std::unique_ptr<ui::View>(SequencerStore&)>;
  using Builders = std::map<KepModal, Builder>;

  struct Metrics {
    double margin = 16;
    double gap = 6;
  };

  ModalHost(SequencerStore& store, Builders builders);
  ModalHost(SequencerStore& store, Builders builders, Metrics metrics);
  ~ModalHost() override;

  // Width with which an anchored dialog is placed (none for the dialogs that are not anchored).
  static std::optional<double> nominalWidth(KepModal kind);
  static bool hasBackdrop(KepModal kind);
  // The top-left corner of an anchored dialog for an anchor rectangle (none: not published).
  ui::Point panelOrigin(KepModal kind, std::optional<ui::Rect> anchor) const;
  double viewportWidth() const;
  ui::Size panelSize() const { return panelSize_; }
  ui::View* dialog() const { return dialog_; }
  std::optional<KepModal> shownKind() const { return shownKind_; }

  void layout() override;
  void draw(ui::Canvas& canvas) override;
  bool onPointerDown(const ui::PointerEvent& event) override;
  void onPointerUp(const ui::PointerEvent& event) override;
  bool onWheel(const ui::WheelEvent&) override { return backdrop_; }

private:
  void refresh();
  void rebuild(std::optional<KepModal> kind);
  std::optional<ui::Rect> anchorRect(KepModal kind) const;

  SequencerStore& store_;
  Builders builders_;
  Metrics metrics_;
  ui::View* dialog_ = nullptr;
  std::optional<KepModal> shownKind_;
  bool backdrop_ = false;
  bool pressOnBackdrop_ = false;
  ui::Size panelSize_;
  platform::Subscription subscription_;
};

}  // namespace kep
