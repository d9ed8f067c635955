// Theme files come from anywhere: every input either fails with ParseError or gives a theme that
// writes and reads back with the same look.
#include "KepSampleEditor/Theme/KepKnobTheme.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const kep::KepKnobTheme& base = kep::KepKnobTheme::builtInDefault();
  try {
    const auto result = kep::KepKnobTheme::parse(text, base);
    if (result.recognizedKeyCount < 0 || result.recognizedKeyCount > 135) std::abort();
    const std::string written = kep::KepKnobTheme::exportJSON(result.theme);
    const auto again = kep::KepKnobTheme::parse(written, base);
    if (!again.theme.hasSameLook(result.theme) || again.theme.name != result.theme.name ||
        again.theme.id != result.theme.id) {
      std::abort();
    }
  } catch (const kep::KepKnobTheme::ParseError&) {
  }
  return 0;
}
