#pragma once
// The sequencer's dialogs on a headless surface: a sequencer store on a manual clock with in-memory
// settings, the bundled fonts, a hosted mode that records the MIDI the store sends, and helpers
// that press, drag and look for texts as a person would.

#include "KepSampleEditor/Sequencer/SequencerEnvironment.h"
#include "KepSampleEditor/Window/ModalPanel.h"
#include "Shared/SequencerStore/SequencerStore.h"
#include "WindowTestSupport.h"
#include "ui/StackView.h"

#include <array>
#include <memory>
#include <vector>
#include "tests/support/TestPaths.h"

namespace kep::test {

class SequencerDialogTest : public ::testing::Test {
protected:
  explicit SequencerDialogTest(ui::Size size = {1280, 720}) : window(size, 1, loop) {
    registerWindowFonts();
    auto host = std::make_unique<ui::ZStackView>(ui::Alignment::topLeading());
    host_ = window.root().setContentView(std::move(host));
  }

  // Shows a view at the top-left corner of the window at its own size.
  template <class T>
  T& mount(std::unique_ptr<T> view) {
    T* raw = view.get();
    host_->removeAllChildren();
    host_->addChild(std::move(view));
    settle();
    return *raw;
  }
  ui::View& host() { return *host_; }
  void settle() {
    loop.runPending();
    window.renderAll();
  }
  void click(const ui::View* view) {
    window.click(centerOf(view));
    settle();
  }
  void doubleClick(const ui::View* view) {
    window.click(centerOf(view));
    window.click(centerOf(view));
    settle();
  }
  void press(const ui::View* view) {
    window.pointerDown(centerOf(view));
    settle();
  }
  void release(const ui::View* view) {
    window.pointerUp(centerOf(view));
    settle();
  }
  // A press at the view's centre moved vertically by dy points (down positive) and released there.
  void dragVertically(const ui::View* view, double dy, bool releaseAtEnd = true) {
    const ui::Point c = centerOf(view);
    window.pointerDown(c);
    window.pointerMove({c.x, c.y + dy});
    if (releaseAtEnd) window.pointerUp({c.x, c.y + dy});
    settle();
  }
  void save(const std::string& name) {
    const auto dir = std::filesystem::path(kep::test::buildDir()) / "test-artefacts" / "sequencer-dialogs";
    std::filesystem::create_directories(dir);
    window.renderAll();
    window.writePng(dir / (name + ".png"));
  }
  bool hasText(const std::string& text) { return findLabel(&window.root(), text) != nullptr; }
  ui::View* shown(const std::string& id) { return findShown(&window.root(), id); }

  // The editor runs hosted and immediate MIDI is recorded.
  void hosted() {
    loop.advance(1);  // past the grace time in which a transport that never moved still counts as moving
    store.setHostedUI(true);
    store.hostedSendImmediateMIDI = [this](uint8_t status, uint8_t data1, uint8_t data2) {
      midi.push_back({status, data1, data2});
    };
  }
  std::vector<std::string> undoLabels() const { return store.history().labels; }
  const Track& activeTrack() const { return store.preset().tracks.at(static_cast<size_t>(store.effectiveActiveTrackIndex())); }

  ScratchStorage storage;
  platform::ManualRunLoop loop;
  platform::UserDefaults defaults{std::filesystem::path()};
  SequencerStore store{loop, Preset::makeDefault(), &defaults};
  ui::HeadlessWindow window;
  std::vector<std::array<uint8_t, 3>> midi;

private:
  ui::View* host_ = nullptr;
};

}  // namespace kep::test
