#pragma once
// A sample store on a manual run loop and a headless window in which the file dialogs' tests
// show a dialog host, with helpers to click views and look at what they show.

#include "KepSampleEditor/Controls/KepEllipsizedRowText.h"
#include "KepSampleEditor/Dialogs/KepFileRow.h"
#include "Shared/SampleStore/SampleStore.h"
#include "Shared/WavCodec.h"
#include "platform/ManualRunLoop.h"
#include "platform/UserDefaults.h"
#include "ui/FontLibrary.h"
#include "ui/HeadlessWindow.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>
#include "tests/support/TestPaths.h"

namespace kep::test {

inline void registerDialogFonts() {
  static const bool done = ui::FontLibrary::shared().registerFolder(kep::test::uiFontsDir()) > 0;
  (void)done;
}

inline std::filesystem::path dialogsArtefactFolder() {
  std::filesystem::path dir = std::filesystem::path(kep::test::buildDir()) / "test-artefacts" / "dialogs";
  std::filesystem::create_directories(dir);
  return dir;
}

inline std::vector<uint8_t> wavBytes(size_t frames, int64_t rate = 32000) {
  std::vector<int16_t> samples(frames);
  for (size_t i = 0; i < frames; ++i) samples[i] = static_cast<int16_t>((i * 997) % 20000 - 10000);
  return *encodeWAV(samples, rate);
}

class DialogsTest : public ::testing::Test {
protected:
  explicit DialogsTest(ui::Size size = {1024, 400}) : window_(size, 1, loop_) { registerDialogFonts(); }

  template <class T>
  T* show(std::unique_ptr<T> host) {
    T* raw = host.get();
    window_.root().setContentView(std::move(host));
    window_.renderAll();
    return raw;
  }

  void render() { window_.renderAll(); }
  void save(const std::string& name) {
    window_.renderAll();
    window_.writePng(dialogsArtefactFolder() / (name + ".png"));
  }
  static ui::Point centre(const ui::View* view) { return view->frameIn(nullptr).center(); }
  // Clicks the middle of a view (after drawing, so frames are current).
  void click(const ui::View* view) {
    ASSERT_NE(view, nullptr);
    render();
    window_.click(centre(view));
    render();
  }
  // Whether a click at the view's middle reaches that view (or one inside it).
  bool reaches(ui::View* view) {
    render();
    ui::View* hit = window_.root().viewAt(centre(view));
    return hit && hit->isDescendantOf(view);
  }
  static std::vector<std::string> names(const std::vector<KepFileRow*>& rows) {
    std::vector<std::string> result;
    for (auto* row : rows) result.push_back(row->name());
    return result;
  }
  static ui::View* child(ui::View* view, const std::string& id) { return view ? view->findDescendant(id) : nullptr; }

  platform::ManualRunLoop loop_;
  platform::UserDefaults defaults_{std::filesystem::path()};
  SampleStore store_{loop_, &defaults_};
  ui::HeadlessWindow window_;
  std::vector<std::string> calls_;
};

}  // namespace kep::test
