#pragma once
// The sampler window on a headless surface: both stores on a manual clock with in-memory
// settings, storage folders pointed at a scratch folder, the bundled fonts, and helpers that find
// what a person would look for (texts, buttons) and where it is on screen.

#include "KepSampleEditor/Theme/KepStoreTheme.h"
#include "KepSampleEditor/Theme/KepStoreThemeLibrary.h"
#include "KepSampleEditor/Window/KepAppView.h"
#include "KepSampleEditor/Window/KepDrumsRootView.h"
#include "Shared/SampleStore/SampleStore.h"
#include "Shared/SequencerStore/SequencerStore.h"
#include "platform/ManualRunLoop.h"
#include "platform/UserDefaults.h"
#include "platform/Uuid.h"
#include "ui/FontLibrary.h"
#include "ui/HeadlessWindow.h"
#include "ui/Label.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include "tests/support/TestPaths.h"

namespace kep::test {

// Storage and settings folders inside a scratch folder for the fixture's lifetime.
class ScratchStorage {
public:
  ScratchStorage() : folder_(std::filesystem::temp_directory_path() / ("kep-window-test-" + platform::newUuidString())) {
    std::filesystem::create_directories(folder_);
    setenv("XDG_DATA_HOME", (folder_ / "data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (folder_ / "config").c_str(), 1);
  }
  ~ScratchStorage() {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  const std::filesystem::path& path() const { return folder_; }

private:
  std::filesystem::path folder_;
};

inline void registerWindowFonts() {
  static const bool done = ui::FontLibrary::shared().registerFolder(kep::test::uiFontsDir()) > 0;
  (void)done;
}

// A shown label with exactly this text, anywhere below `view`.
inline ui::Label* findLabel(ui::View* view, const std::string& text) {
  if (auto* label = dynamic_cast<ui::Label*>(view); label && label->isShown() && label->text() == text) return label;
  for (const auto& c : view->children()) {
    if (auto* found = findLabel(c.get(), text)) return found;
  }
  return nullptr;
}

// A shown view with this identifier below `view`.
inline ui::View* findShown(ui::View* view, const std::string& id) {
  if (view->identifier() == id && view->isShown()) return view;
  for (const auto& c : view->children()) {
    if (auto* found = findShown(c.get(), id)) return found;
  }
  return nullptr;
}

inline ui::Point centerOf(const ui::View* view) { return view->frameIn(nullptr).center(); }

class WindowTest : public ::testing::Test {
protected:
  explicit WindowTest(ui::Size size = {1024, 335}, double scale = 1) : window(size, scale, loop) {
    registerWindowFonts();
    sequencer.drumsUIMaxContentWidth.set(2000);
    // As the editor's holder does: the store keeps the active theme.
    store.attachThemeLibrary(std::make_shared<KepStoreThemeLibrary>());
  }
  // Makes a theme active as if read from a file, without writing one.
  void setActiveTheme(const KepKnobTheme& theme, StoreThemeImage image = nullptr) {
    store.activeTheme.set(SampleStore::ActiveTheme{KepStoreTheme::make(theme), std::move(image), std::nullopt});
  }
  const KepKnobTheme& activeTheme() const { return KepStoreTheme::knobTheme(store.activeTheme().theme); }

  // Builds the editor's root and shows it.
  KepDrumsRootView& show() {
    rootView = static_cast<KepDrumsRootView*>(window.root().setContentView(
        std::make_unique<KepDrumsRootView>(store, sequencer, loop)));
    settle();
    return *rootView;
  }
  void settle() {
    loop.runPending();
    window.renderAll();
  }
  void save(const std::string& name) {
    const auto dir = std::filesystem::path(kep::test::buildDir()) / "test-artefacts" / "window";
    std::filesystem::create_directories(dir);
    window.renderAll();
    window.writePng(dir / (name + ".png"));
  }
  KepAppView& canvas() { return *rootView->samplePanel(); }
  // A canvas point in the window.
  ui::Point onCanvas(ui::Point p) { return canvas().convertToRoot(p); }
  void click(ui::Point at) {
    window.click(at);
    settle();
  }
  void clickView(const ui::View* view) { click(centerOf(view)); }
  ui::View* shown(const std::string& id) { return findShown(&window.root(), id); }
  bool hasText(const std::string& text) { return findLabel(&window.root(), text) != nullptr; }

  ScratchStorage storage;
  platform::ManualRunLoop loop;
  platform::UserDefaults defaults{std::filesystem::path()};
  SampleStore store{loop, &defaults};
  SequencerStore sequencer{loop, Preset::makeDefault(), &defaults};
  ui::HeadlessWindow window;
  KepDrumsRootView* rootView = nullptr;
};

}  // namespace kep::test
