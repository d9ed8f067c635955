/*
 * Each function returns a path from macros the build defines, joining literals at compile time, so
 * these definitions reach only this file. Every other test source compiles the same wherever the
 * checkout lies.
 */
#include "tests/support/TestPaths.h"

namespace kep::test {

std::string sourceDir() { return KEP_SOURCE_DIR; }
std::string buildDir() { return KEP_BUILD_DIR; }
std::string testDataDir() { return KEP_SOURCE_DIR "/tests/data"; }
std::string uiFontsDir() { return KEP_UI_FONTS_DIR; }
std::string sampleBundle() { return KEP_BUILD_DIR "/Kep Sample.vst3"; }
std::string probeBundle() { return KEP_BUILD_DIR "/Kep Sample Probe.vst3"; }
std::string testSynthBundle() { return KEP_BUILD_DIR "/Kep Test Synth.vst3"; }
std::string brokenBundle() { return KEP_BUILD_DIR "/Kep Broken.vst3"; }
std::string hostTool() { return KEP_BUILD_DIR "/kep-host"; }
std::string bundleProbeModule() { return KEP_BUNDLE_PROBE; }
std::string testPortalTool() { return KEP_TEST_PORTAL; }

} // namespace kep::test
