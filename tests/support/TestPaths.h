#pragma once
// Where this checkout and its build lie. Only TestPaths.cpp knows the absolute paths, so every other
// test source compiles the same wherever the checkout is, and a compiler cache can share its objects.

#include <string>

namespace kep::test {

std::string sourceDir();
std::string buildDir();
std::string testDataDir();
std::string uiFontsDir();
std::string sampleBundle();
std::string probeBundle();
std::string testSynthBundle();
std::string brokenBundle();
std::string hostTool();
std::string bundleProbeModule();
std::string testPortalTool();

} // namespace kep::test
