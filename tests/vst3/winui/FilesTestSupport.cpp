/*
 * Whole-file helpers for tests: writeTextFile creates the parent folders and truncates any old
 * content, and both helpers work in binary mode so bytes reach and leave disk unchanged.
 */
#include "FilesTestSupport.h"

#include <fstream>
#include <sstream>

namespace kep::vst3::winui::test {

void writeTextFile(const std::filesystem::path& file, std::string_view text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

std::string readTextFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace kep::vst3::winui::test
