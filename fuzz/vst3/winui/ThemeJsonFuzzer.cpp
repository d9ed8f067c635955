// Feeds arbitrary bytes to the drawn editor's theme reader; whatever it reads must write and read
// back to an equal theme.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "vst3/winui/Theme/ThemeJson.h"
#include "vst3/winui/Theme/ThemePalette.h"

using namespace kep::vst3::winui;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto parsed = parseThemeJson(text, ThemeRecord{});
    if (!parsed) return 0;
    const auto again = parseThemeJson(writeThemeJson(parsed->theme), ThemeRecord{});
    if (!again || !(again->theme == parsed->theme)) std::abort();
    buildThemePalette(parsed->theme);
    sanitizeThemeFileName(parsed->theme.name);
    stripNumericPrefix(parsed->theme.name);
    return 0;
}
