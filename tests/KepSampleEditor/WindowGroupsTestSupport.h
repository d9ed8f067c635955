#pragma once
// A headless 1024 x 335 sampler canvas on which the window's groups are tested against a real
// sample store with fake engine closures, as a person would use them: clicks, drags and what the
// panel then shows.

#include "platform/ManualRunLoop.h"
#include "platform/UserDefaults.h"
#include "Shared/SampleStore/SampleStore.h"
#include "Shared/WavCodec.h"
#include "ui/FontLibrary.h"
#include "ui/HeadlessWindow.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>
#include "tests/support/TestPaths.h"

namespace kep::test {

inline void registerGroupFonts() {
  static const bool done = ui::FontLibrary::shared().registerFolder(kep::test::uiFontsDir()) > 0;
  (void)done;
}

inline std::filesystem::path groupsArtefactFolder() {
  std::filesystem::path dir = std::filesystem::path(kep::test::buildDir()) / "test-artefacts" / "window-groups";
  std::filesystem::create_directories(dir);
  return dir;
}

class WindowGroupsTest : public ::testing::Test {
protected:
  WindowGroupsTest() : window_({1024, 335}, 1, loop_) {
    registerGroupFonts();
    canvas_ = window_.root().setContentView(std::make_unique<ui::View>());
    store_.hostedAdoptPreset = [this](const SamplePreset& preset) { adopted_.push_back(preset); };
    store_.hostedBeginSlotCapture = [this](int slot) { calls_.push_back("beginCapture(" + std::to_string(slot) + ")"); };
    store_.hostedEndSlotCapture = [this](int slot) { calls_.push_back("endCapture(" + std::to_string(slot) + ")"); };
    store_.hostedBeginSlotPreview = [this](int slot, int note) {
      calls_.push_back("beginPreview(" + std::to_string(slot) + "," + std::to_string(note) + ")");
    };
    store_.hostedEndSlotPreview = [this](int slot, int note) {
      calls_.push_back("endPreview(" + std::to_string(slot) + "," + std::to_string(note) + ")");
    };
  }

  // Puts a group on the canvas, covering it as the sampler window does.
  template <class T>
  T* show(std::unique_ptr<T> group) {
    group->setFrame({0, 0, 1024, 335});
    T* raw = static_cast<T*>(canvas_->addChild(std::move(group)));
    window_.renderAll();
    return raw;
  }
  template <class T>
  T* show() {
    return show(std::make_unique<T>(store_));
  }

  void render() { window_.renderAll(); }
  void save(const std::string& name) {
    window_.renderAll();
    window_.writePng(groupsArtefactFolder() / (name + ".png"));
  }

  // The centre of a view in the window, and a click there.
  static ui::Point centerOf(const ui::View* view) { return view->convertToRoot(view->bounds().center()); }
  void click(const ui::View* view) {
    window_.click(centerOf(view));
    render();
  }
  void doubleClick(const ui::View* view) {
    window_.click(centerOf(view));
    window_.click(centerOf(view));
    render();
  }
  // Whether a press at the view's centre reaches the view (or something inside it).
  bool takesPress(const ui::View* view) {
    const ui::Point p = centerOf(view);
    ui::View* hit = window_.root().hitTest(p);
    return hit && hit->isDescendantOf(view);
  }

  void putSample(int slot, int frames = 4410) {
    SamplePreset preset = store_.preset();
    std::vector<int16_t> data(frames, 1000);
    preset.slots[slot].sampleData = SampleBytes(*encodeWAV(data, 44100));
    preset.slots[slot].sampleID = "id" + std::to_string(slot);
    preset.slots[slot].sampleLengthSmpl = frames;
    preset.slots[slot].sampleEndSmpl = frames;
    preset.slots[slot].sourceFileName = "Kick " + std::to_string(slot + 1) + ".wav";
    store_.preset.set(preset);
  }
  void editPreset(const std::function<void(SamplePreset&)>& change) {
    SamplePreset preset = store_.preset();
    change(preset);
    store_.preset.set(preset);
    render();
  }
  const SampleSlot& slot(int i) const { return store_.preset().slots[i]; }
  std::string readout() const {
    const auto info = store_.lastChangedControlInfo();
    return info ? info->name + " " + info->value : std::string("none");
  }

  platform::ManualRunLoop loop_;
  platform::UserDefaults defaults_{std::filesystem::path()};
  SampleStore store_{loop_, &defaults_};
  ui::HeadlessWindow window_;
  ui::View* canvas_ = nullptr;
  std::vector<SamplePreset> adopted_;
  std::vector<std::string> calls_;
};

}  // namespace kep::test
