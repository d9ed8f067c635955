/*
 * Checks services the window parts share. It checks the fixed palette colours, and it checks the
 * application support folder built from HOME and XDG_DATA_HOME: how it is recreated, how it is
 * returned when blocked, and when there is none. It also checks font registration from a resources
 * folder, and the size and outline of an outlined label path. The StorageFolderTest fixture saves
 * the current storage variables, points them at a new uniquely named temporary folder, and puts
 * them back when the test ends.
 */
#include "KepSampleEditor/Window/KepOutlinedModelLabel.h"
#include "KepSampleEditor/Window/KepPalette.h"
#include "KepSampleEditor/Window/KepResourceFonts.h"
#include "platform/BundleResources.h"
#include "platform/Uuid.h"
#include "tests/KepSampleEditor/WindowGroupsTestSupport.h"
#include "ui/FontLibrary.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include "tests/support/TestPaths.h"

namespace kep::test {
namespace {

TEST(Palette, FixedColours) {
  EXPECT_EQ(KepPalette::buttonAccent, KepPalette::accent);
  EXPECT_EQ(KepPalette::panelBackground.rgba32(), 0x141518FFu);
  // The border colour is built from a 24-bit RGB value with alpha 0.1, so equality also checks the
  // alpha.
  EXPECT_EQ(KepPalette::panelBorder, ui::Color::fromRGB24(0x8A8F98, 0.1));
  EXPECT_EQ(KepPalette::slateBlue.rgba32(), 0x607594FFu);
}

// Points the storage variables at a fresh folder for the test.
class StorageFolderTest : public ::testing::Test {
protected:
  // Only variables that were set before are saved, so the destructor knows which values to put
  // back.
  StorageFolderTest()
      : base_(std::filesystem::temp_directory_path() / ("kep-groups-" + platform::newUuidString())) {
    std::filesystem::create_directories(base_);
    for (const char* name : {"HOME", "XDG_DATA_HOME"}) {
      if (const char* old = std::getenv(name)) saved_.emplace_back(name, old);
    }
    setenv("HOME", base_.c_str(), 1);
    setenv("XDG_DATA_HOME", (base_ / "data").c_str(), 1);
  }
  ~StorageFolderTest() override {
    // XDG_DATA_HOME is cleared first, so it ends up unset when it had no earlier value, and is
    // then set again from the saved list if it had one.
    unsetenv("XDG_DATA_HOME");
    for (const auto& [name, value] : saved_) setenv(name.c_str(), value.c_str(), 1);
    // The error_code overload of remove_all reports failure instead of throwing, so cleanup cannot
    // throw from a destructor.
    std::error_code ignored;
    std::filesystem::remove_all(base_, ignored);
  }
  std::filesystem::path base_;
  std::vector<std::pair<std::string, std::string>> saved_;
};

TEST_F(StorageFolderTest, CreatedAgainWhenDeletedAndReturnedWhenBlocked) {
  const auto expected = base_ / "data" / "Kep Music" / "Kep Sample";
  EXPECT_EQ(applicationSupportFolder(), expected);
  EXPECT_TRUE(std::filesystem::is_directory(expected));
  // Removing the whole data folder checks that the next call rebuilds the full chain of folders,
  // not just the last one.
  std::filesystem::remove_all(base_ / "data");
  EXPECT_EQ(applicationSupportFolder(), expected);
  EXPECT_TRUE(std::filesystem::is_directory(expected));

  std::filesystem::remove_all(expected);
  // A regular file now sits at the folder's path; the function still returns that path and leaves
  // the file where it is.
  std::ofstream(expected) << "in the way";
  EXPECT_EQ(applicationSupportFolder(), expected);
  EXPECT_TRUE(std::filesystem::is_regular_file(expected));

  // With a relative HOME and no XDG_DATA_HOME, no usable base exists, so the result is empty
  // rather than a relative path.
  setenv("HOME", "relative/home", 1);
  unsetenv("XDG_DATA_HOME");
  EXPECT_FALSE(applicationSupportFolder().has_value());
}

TEST(ResourceFonts, RegisteredFromTheBundleFolder) {
  // The resources folder is the parent of the fonts folder; the assertion below makes sure that
  // folder is named "Fonts", where registration looks.
  const std::filesystem::path resources = std::filesystem::path(kep::test::uiFontsDir()).parent_path();
  ASSERT_EQ(std::filesystem::path(kep::test::uiFontsDir()).filename(), "Fonts");
  EXPECT_TRUE(registerResourceFonts(resources));
  EXPECT_TRUE(registerResourceFonts(resources));  // a second registration is harmless
  EXPECT_TRUE(ui::FontLibrary::shared().hasFamily(kMichromaFamily));
  EXPECT_TRUE(ui::FontLibrary::shared().hasFamily(kSegmentFamily));
  EXPECT_FALSE(registerResourceFonts(resources / "missing"));
}

TEST(OutlinedLabel, WidthHeightAndEmptyText) {
  registerGroupFonts();
  const ui::FontMetrics metrics = ui::FontLibrary::shared().metrics(ui::Font::named(kMichromaFamily, 26));
  // The expected label height is the rounded-up sum of ascent and descent at size 26.
  const double height = std::ceil(metrics.ascent + metrics.descent);

  // The third argument is added to the width even when the text is empty: empty text gives width 6
  // and an empty path.
  const OutlinedLabelPath empty = outlinedLabelPath("", 26, 6);
  EXPECT_TRUE(empty.path.isEmpty());
  EXPECT_DOUBLE_EQ(empty.width, 6);
  EXPECT_DOUBLE_EQ(empty.height, height);

  const OutlinedLabelPath a = outlinedLabelPath("SAMPLE 3", 26, 6);
  const OutlinedLabelPath b = outlinedLabelPath("SAMPLE 3", 26, 0);
  EXPECT_FALSE(a.path.isEmpty());
  // That extra width is padding only: it widens the label by exactly 6 but leaves the outline
  // bounds unchanged.
  EXPECT_DOUBLE_EQ(a.width, b.width + 6);
  EXPECT_EQ(a.path.bounds(), b.path.bounds());
  EXPECT_DOUBLE_EQ(a.width, std::floor(a.width));
  // The outlines start at the left and sit inside the label's height.
  EXPECT_LT(a.path.bounds().minX(), 4);
  EXPECT_GE(a.path.bounds().minY(), -0.5);
  EXPECT_LE(a.path.bounds().maxY(), height + 0.5);
  // A space takes width but adds no outline.
  const OutlinedLabelPath spaced = outlinedLabelPath("A  ", 26, 0);
  const OutlinedLabelPath bare = outlinedLabelPath("A", 26, 0);
  EXPECT_GT(spaced.width, bare.width);
  EXPECT_EQ(spaced.path.bounds(), bare.path.bounds());

  // The preview glyph fills a 9 by 9 box. It holds a point at the middle of its right edge but not
  // one near the top of that edge.
  EXPECT_EQ(KepSamplePreviewGlyph::shape({9, 9}).bounds(), (ui::Rect{0, 0, 9, 9}));
  EXPECT_TRUE(KepSamplePreviewGlyph::shape({9, 9}).contains({8.5, 4.5}));
  EXPECT_FALSE(KepSamplePreviewGlyph::shape({9, 9}).contains({8.5, 1}));
}

}  // namespace
}  // namespace kep::test
