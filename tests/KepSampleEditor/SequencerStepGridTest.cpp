/*
 * Checks the pure step-grid functions: x to one of 16 columns, y to a note offset over 25 rows
 * from +12 at the top to −12 at the bottom, and the signed-number and probability labels. The
 * cases include NaN, both infinities, and zero and negative sizes, which fixes how each function
 * clamps.
 */
#include "KepSampleEditor/Sequencer/StepGridFunctions.h"

#include <gtest/gtest.h>

#include <limits>

namespace kep {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(SequencerStepGrid, StepColumnAtCutsTheRowIntoSixteenClampedColumns) {
  const struct {
    double x, width;
    int column;
  } cases[] = {
      {-5, 320, 0}, {19.9, 320, 0}, {20, 320, 1}, {159.9, 320, 7}, {300, 320, 15}, {400, 320, 15},
      {10, 0, 0},   {10, -3, 0},    {kNaN, 320, 0}, {kInf, 320, 15}, {-kInf, 320, 0}, {10, kNaN, 0},
  };
  // Width 320 gives 20 per column: 19.9 maps to 0, 20 to 1 and 159.9 to 7. Positions beyond either
  // edge clamp to 0 or 15, and zero, negative or NaN widths, as well as a NaN x, give 0.
  for (const auto& c : cases) EXPECT_EQ(stepColumnAt(c.x, c.width), c.column) << c.x << " in " << c.width;
}

TEST(SequencerStepGrid, NoteOffsetAtCutsTheLaneIntoTwentyFiveRows) {
  const struct {
    double y, height;
    int offset;
  } cases[] = {
      {0, 215, 12},  {107.5, 215, 0}, {215, 215, -12}, {-30, 215, 12}, {400, 215, -12}, {9, 215, 11},
      {50, 0, -12},  {kNaN, 215, -12}, {-kInf, 215, 12}, {kInf, 215, -12},
  };
  // Height 215 gives rows of 8.6: y 9 lies in the second row, so the offset is +11, and 107.5 is
  // the middle row, 0. Zero height and a NaN y give −12, the bottom, unlike stepColumnAt, which
  // sends NaN to column 0.
  for (const auto& c : cases) EXPECT_EQ(noteOffsetAt(c.y, c.height), c.offset) << c.y << " in " << c.height;
}

TEST(SequencerStepGrid, Labels) {
  EXPECT_EQ(signedNumberLabel(0), "0");
  EXPECT_EQ(signedNumberLabel(3), "+3");
  EXPECT_EQ(signedNumberLabel(-2), "-2");
  const char* levels[] = {"1/1", "1/2", "2/2", "1/4", "2/4", "3/4", "4/4"};
  // Levels 0 to 6 map to fractions; outside that range the label is the number itself, without a
  // sign.
  for (int i = 0; i < 7; ++i) EXPECT_EQ(probabilityLevelLabel(i), levels[i]);
  EXPECT_EQ(probabilityLevelLabel(7), "7");
  EXPECT_EQ(probabilityLevelLabel(-1), "-1");
}

}  // namespace
}  // namespace kep
