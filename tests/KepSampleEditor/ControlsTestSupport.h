/*
 * Sets up the fixture that the control tests derive from. Each ControlsTest registers the shared
 * fonts and builds a headless window driven by its own manual run loop. It then installs an empty
 * view as the root's content, which serves as the canvas. Tests call place to put a control on the
 * canvas and lay it out, and save to render and write a PNG. near and rectNear compare colours and
 * rectangles within tolerances.
 */
#pragma once
// A headless window with a design canvas on which the controls' tests place controls, plus the
// fonts they draw with and a folder for the pictures they leave behind.

#include "KepSampleEditor/Controls/KepPlaceModifier.h"
#include "platform/ManualRunLoop.h"
#include "ui/FontLibrary.h"
#include "ui/HeadlessWindow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include "tests/support/TestPaths.h"

namespace kep::test {

inline void registerControlFonts() {
  // The static is initialised on the first call only, so the font folder is registered once
  // however many fixtures are built.
  static const bool done = ui::FontLibrary::shared().registerFolder(kep::test::uiFontsDir()) > 0;
  (void)done;
}

inline std::filesystem::path controlsArtefactFolder() {
  std::filesystem::path dir = std::filesystem::path(kep::test::buildDir()) / "test-artefacts" / "controls";
  std::filesystem::create_directories(dir);
  return dir;
}

inline bool near(const ui::Color& a, const ui::Color& b, double tolerance = 0.03) {
  auto close = [tolerance](double x, double y) { return std::abs(x - y) <= tolerance; };
  // Alpha must match first. When a is nearly transparent (below 0.01) its colour channels are not
  // compared, so {alpha 0.005, red 1} counts as near {alpha 0, red 0}.
  return close(a.alpha, b.alpha) &&
         (a.alpha < 0.01 || (close(a.red, b.red) && close(a.green, b.green) && close(a.blue, b.blue)));
}

inline ::testing::AssertionResult rectNear(const ui::Rect& a, const ui::Rect& b, double tolerance = 1e-6) {
  if (std::abs(a.x - b.x) <= tolerance && std::abs(a.y - b.y) <= tolerance && std::abs(a.width - b.width) <= tolerance &&
      std::abs(a.height - b.height) <= tolerance) {
    return ::testing::AssertionSuccess();
  }
  // Returning an AssertionResult lets EXPECT_TRUE print both rectangles when they differ.
  return ::testing::AssertionFailure() << "{" << a.x << ", " << a.y << ", " << a.width << ", " << a.height << "} vs {"
                                       << b.x << ", " << b.y << ", " << b.width << ", " << b.height << "}";
}

class ControlsTest : public ::testing::Test {
protected:
  explicit ControlsTest(ui::Size size = {400, 300}, double scale = 1) : window_(size, scale, loop_) {
    registerControlFonts();
    canvas_ = window_.root().setContentView(std::make_unique<ui::View>());
  }

  template <class T>
  T* place(KepRect rect, std::unique_ptr<T> control, ui::Alignment alignment = ui::Alignment::center()) {
    T* raw = KepPlaceModifier::place(*canvas_, rect, alignment, std::move(control));
    window_.render();
    return raw;
  }

  void render() { window_.renderAll(); }
  void save(const std::string& name) {
    window_.renderAll();
    window_.writePng(controlsArtefactFolder() / (name + ".png"));
  }
  // Where a point of a control is in the window.
  static ui::Point at(const ui::View* view, ui::Point local) { return view->convertToRoot(local); }

  // Declared before window_ because members are built in declaration order and window_ takes the
  // loop in its constructor.
  platform::ManualRunLoop loop_;
  ui::HeadlessWindow window_;
  ui::View* canvas_ = nullptr;
};

}  // namespace kep::test
