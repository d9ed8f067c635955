#pragma once
// What the instrument plays with no editor open: kep-host renders a score from a saved state.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ChildProcess.h"
#include "tests/support/TestPaths.h"
#include "tools/WavFile.h"

namespace kep::test {

// The sample bundle given the state in `stateIn`, playing the score file, rendered into `wav` and read
// back; a failed run fails the test and reads as no audio.
inline kep::WavAudio renderBundle(const std::string& score, const std::string& stateIn, const std::string& wav,
                                  const std::vector<std::string>& env) {
    ChildProcess host({hostTool(), "render", sampleBundle(), "--score", score, "--out", wav, "--state-in", stateIn}, env);
    EXPECT_EQ(host.finish(), 0) << host.transcript();
    return kep::readFloatWav(wav);
}

} // namespace kep::test
