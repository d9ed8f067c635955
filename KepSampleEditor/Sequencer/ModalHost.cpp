/*
 * Keeps one dialog child in step with the store's activeModal. An observer calls refresh on every
 * change; refresh rebuilds the child through that kind's builder and sets the layer's hit-test
 * mode. layout centres the dialog or places it against the anchor resolved from the root of the
 * view tree. A single click that began on the backdrop closes the dialog through the store.
 */
#include "KepSampleEditor/Sequencer/ModalHost.h"

#include "KepSampleEditor/Sequencer/ModalAnchorKey.h"
#include "KepSampleEditor/Sequencer/SequencerAccents.h"
#include "KepSampleEditor/Sequencer/SequencerEnvironment.h"
#include "Shared/SequencerStore/SequencerStore.h"
#include "ui/Canvas.h"

#include <algorithm>

namespace kep {

ModalHost::ModalHost(SequencerStore& store, Builders builders) : ModalHost(store, std::move(builders), Metrics{}) {}

ModalHost::ModalHost(SequencerStore& store, Builders builders, Metrics metrics)
    : store_(store), builders_(std::move(builders)), metrics_(metrics) {
  setIdentifier("sequencer-modal-layer");
  subscription_ = store_.activeModal.observe([this](const auto&) { refresh(); });
  // This direct call covers a dialog that is already open when the layer is built.
  refresh();
}

ModalHost::~ModalHost() = default;

std::optional<double> ModalHost::nominalWidth(KepModal kind) {
  switch (kind) {
    case KepModal::notesPool: return 1080;
    case KepModal::chord: return 285;
    case KepModal::settings: return 420;
    case KepModal::midiSetupHelp: return 900;
    case KepModal::about: return 380;
    default: return std::nullopt;
  }
}

bool ModalHost::hasBackdrop(KepModal kind) { return kind != KepModal::notesPool && kind != KepModal::performance; }

// Never negative, even when the layer is narrower than both margins together.
double ModalHost::viewportWidth() const { return std::max(0.0, size().width - 2 * metrics_.margin); }

ui::Point ModalHost::panelOrigin(KepModal kind, std::optional<ui::Rect> anchor) const {
  const double W = size().width, m = metrics_.margin, g = metrics_.gap;
  const double a = W - 2 * m;
  // The panel takes the space inside the margins, capped at the kind's nominal width but never
  // below 240. With W 1000 and 16-point margins, settings gets min(968, 420) = 420; a 200-point
  // layer still gives 240.
  const double w = a < 240 ? 240 : std::min(a, nominalWidth(kind).value_or(a));
  // Without an anchor the panel is centred, at least one margin from the left, 80 points down;
  // with W 1000 and w 420, x is 290.
  if (!anchor) return {std::max(m, (W - w) / 2), 80};
  const ui::Rect& R = *anchor;
  // Never moved right to respect the left margin, only left to stay inside the right one.
  const double x = R.minX() + w > W - m ? std::max(m, W - m - w) : R.minX();
  // The chord dialog opens above its anchor, using the last measured panel height or 260 before
  // any measure, and never above the top margin; every other kind opens just below.
  if (kind == KepModal::chord) {
    const double h = panelSize_.height > 0 ? panelSize_.height : 260;
    return {x, std::max(m, R.minY() - h - g)};
  }
  return {x, R.maxY() + g};
}

std::optional<ui::Rect> ModalHost::anchorRect(KepModal kind) const {
  // Anchors are resolved from the root because openers anywhere in the tree publish them.
  const ui::View* top = this;
  while (top->parent()) top = top->parent();
  const auto anchors = ModalAnchorKey::resolve(*top);
  const auto it = anchors.find(kind);
  if (it == anchors.end()) return std::nullopt;
  const auto p = convertFromRoot(it->second.origin());
  const auto q = convertFromRoot({it->second.maxX(), it->second.maxY()});
  if (!p || !q) return std::nullopt;
  // Both corners are converted and recombined with min and max so the size stays non-negative. If
  // either conversion fails, the dialog is placed as if it had no anchor.
  return ui::Rect::fromEdges(std::min(p->x, q->x), std::min(p->y, q->y), std::max(p->x, q->x), std::max(p->y, q->y));
}

void ModalHost::refresh() {
  const std::optional<KepModal> kind = store_.activeModal();
  // Rebuilds only when the requested kind differs from the shown one or no dialog exists for it.
  // After a failed build shownKind_ is empty, so each later refresh tries again.
  if (kind != shownKind_ || (kind && !dialog_)) rebuild(kind);
  // Set on every refresh, the first included: an empty layer over the whole section must let every
  // press through to the scene row and the step editor below it. Without a backdrop the views
  // around the dialog stay usable.
  setHitTestMode(!dialog_ ? ui::HitTestMode::none : backdrop_ ? ui::HitTestMode::normal : ui::HitTestMode::passThrough);
}

void ModalHost::rebuild(std::optional<KepModal> kind) {
  if (dialog_) {
    dialog_->removeFromParent();
    dialog_ = nullptr;
  }
  // Cleared before building, so a missing builder or an empty result leaves an empty layer with no
  // backdrop.
  shownKind_.reset();
  backdrop_ = false;
  if (kind) {
    auto builder = builders_.find(*kind);
    if (builder != builders_.end() && builder->second) {
      if (auto view = builder->second(store_)) {
        // These four kinds take the global accent; the rest follow the active track's accent.
        const bool globalAccent = *kind == KepModal::notesPool || *kind == KepModal::performance ||
                                  *kind == KepModal::midiSetupHelp || *kind == KepModal::about;
        view->setEnvironment(KepAccentKey, globalAccent ? sequencerGlobalAccent() : sequencerActiveTrackAccent(store_));
        view->setEnvironment(KepModalViewportWidthKey, viewportWidth());
        dialog_ = addChild(std::move(view));
        shownKind_ = kind;
        backdrop_ = hasBackdrop(*kind);
      }
    }
  }
  setNeedsLayout();
  setNeedsDisplay();
}

void ModalHost::layout() {
  if (!dialog_ || !shownKind_) return;
  const KepModal kind = *shownKind_;
  // The width is refreshed on every layout so the dialog follows a resized layer.
  dialog_->setEnvironment(KepModalViewportWidthKey, viewportWidth());
  const ui::Rect b = bounds();
  // These two kinds are centred in the whole layer and measured against its full size rather than
  // placed by an anchor.
  if (kind == KepModal::performance || kind == KepModal::patternGenerator303) {
    const ui::Size s = dialog_->measure(ui::ProposedSize::of(b.size()));
    dialog_->setFrame({(b.width - s.width) / 2, (b.height - s.height) / 2, s.width, s.height});
    return;
  }
  const ui::Size s = dialog_->measure(ui::ProposedSize::unspecified());
  // The note pool's size is not recorded, so the chord placement keeps using the last other
  // dialog's measure.
  if (kind != KepModal::notesPool) panelSize_ = s;
  dialog_->setFrame(ui::Rect::fromOriginSize(panelOrigin(kind, anchorRect(kind)), s));
}

void ModalHost::draw(ui::Canvas& canvas) {
  if (backdrop_) canvas.fillRect(bounds(), ui::Color::black(0.55));
}

bool ModalHost::onPointerDown(const ui::PointerEvent& event) {
  // A press on the dialog that its own views left alone is not a click on the backdrop.
  pressOnBackdrop_ = backdrop_ && dialog_ && !dialog_->frame().contains(event.position);
  // The layer claims the press only while a backdrop is shown.
  return backdrop_;
}

void ModalHost::onPointerUp(const ui::PointerEvent& event) {
  // Closes only when the press began on the backdrop and the click count is 1, so a double-click
  // leaves the dialog open; where the release lands is not checked.
  if (pressOnBackdrop_ && event.clickCount == 1) store_.activeModal.set(std::nullopt);
  pressOnBackdrop_ = false;
}

}  // namespace kep
