#pragma once
// The sequencer's views on a headless surface over a manual clock, with the bundled fonts, a log
// of callbacks and helpers that press, drag and click as a person would.

#include "platform/ManualRunLoop.h"
#include "ui/FontLibrary.h"
#include "ui/HeadlessWindow.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>
#include "tests/support/TestPaths.h"

namespace kep::test {

class SequencerViewTest : public ::testing::Test {
protected:
  explicit SequencerViewTest(ui::Size size = {400, 240}) : window(size, 1, loop) {
    static const bool fonts = ui::FontLibrary::shared().registerFolder(kep::test::uiFontsDir()) > 0;
    (void)fonts;
    window.root().setContentView(std::make_unique<ui::View>());
  }

  // Places a view at a frame in the window's content.
  template <class T>
  T* place(std::unique_ptr<T> view, ui::Rect frame) {
    T* placed = window.root().contentView()->add(std::move(view));
    placed->setFrame(frame);
    settle();
    return placed;
  }
  void settle() {
    loop.runPending();
    window.renderAll();
  }
  // Separates presses so that the next one is a single click.
  void pause() { loop.advance(1.0); }
  void click(ui::Point at) {
    window.click(at);
    settle();
  }
  // Writes what the window shows for a look by eye.
  void save(const std::string& name) {
    const auto dir = std::filesystem::path(kep::test::buildDir()) / "test-artefacts" / "sequencer";
    std::filesystem::create_directories(dir);
    window.renderAll();
    window.writePng(dir / (name + ".png"));
  }
  void log(const std::string& entry) { events.push_back(entry); }
  std::vector<std::string> takeEvents() { return std::exchange(events, {}); }

  platform::ManualRunLoop loop;
  ui::HeadlessWindow window;
  std::vector<std::string> events;
};

inline std::string at(const char* name, ui::Point p) {
  auto number = [](double v) {
    std::string s = std::to_string(v);
    s.erase(s.find_last_not_of('0') + 1);
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
  };
  return std::string(name) + "(" + number(p.x) + "," + number(p.y) + ")";
}

}  // namespace kep::test
