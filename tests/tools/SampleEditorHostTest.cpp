// The instrument's own editor in kep-host under a virtual X server: it opens on a restored state,
// and when it closes the document it hands back is what the host saves, read again intact.

#include <gtest/gtest.h>

#include <poll.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "Shared/SamplePresetJson.h"
#include "Shared/SampleStore/PresetDocument.h"
#include "TestFolder.h"
#include "tools/demo-state/DemoState.h"
#include "tests/support/TestPaths.h"

namespace {

std::vector<uint8_t> readAll(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

uint32_t le32(const std::vector<uint8_t>& bytes, size_t at) {
    return static_cast<uint32_t>(bytes[at]) | static_cast<uint32_t>(bytes[at + 1]) << 8 |
           static_cast<uint32_t>(bytes[at + 2]) << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
}

// The preset blob of a processor state: magic, version, then the blob with its length.
std::string blobOf(const std::vector<uint8_t>& state) {
    if (state.size() < 12) return {};
    const uint32_t length = le32(state, 8);
    if (state.size() < 12 + static_cast<size_t>(length)) return {};
    return std::string(state.begin() + 12, state.begin() + 12 + length);
}

std::string startHostXvfb(std::unique_ptr<ChildProcess>& server, int& displayPipe) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    displayPipe = fds[0];
    server = std::make_unique<ChildProcess>(
        std::vector<std::string>{"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1600x1200x24",
                                 "-nolisten", "tcp"},
        std::vector<std::string>{}, false);
    close(fds[1]);
    std::string number;
    char c = 0;
    while (read(displayPipe, &c, 1) == 1 && c != '\n') number += c;
    return number;
}

TEST(SampleEditorHost, EditorRestoresTheStateAndHandsItsDocumentBack) {
    std::unique_ptr<ChildProcess> server;
    int displayPipe = -1;
    const std::string display = startHostXvfb(server, displayPipe);
    if (display.empty()) GTEST_SKIP() << "Xvfb did not start";

    TestFolder folder;
    const std::string stateIn = folder.file("demo.state");
    const std::vector<uint8_t> demo =
        kep::demo::makeDemoState(kep::test::sampleBundle() + "/Contents/Resources/Presets/Drums/Kit 1.json");
    std::ofstream(stateIn, std::ios::binary).write(reinterpret_cast<const char*>(demo.data()),
                                                   static_cast<std::streamsize>(demo.size()));
    const std::string stateOut = folder.file("edited.state");
    const std::vector<std::string> env{"DISPLAY=:" + display, "XDG_DATA_HOME=" + folder.file("data"),
                                       "XDG_CONFIG_HOME=" + folder.file("config")};

    ChildProcess host({kep::test::hostTool(), "edit", kep::test::sampleBundle(), "--state-in", stateIn, "--state-out", stateOut}, env);
    ASSERT_TRUE(host.started());
    ASSERT_TRUE(host.waitForLine("editor open in window")) << host.transcript();
    const size_t at = host.transcript().find("window 0x");
    const std::string window = host.transcript().substr(at + 7, host.transcript().find(',', at) - at - 7);
    ChildProcess closer({"xdotool", "windowclose", window}, {env});
    EXPECT_EQ(closer.finish(), 0) << closer.transcript();
    EXPECT_EQ(host.finish(), 0) << host.transcript();
    EXPECT_NE(host.transcript().find("clean shutdown"), std::string::npos) << host.transcript();

    const std::string before = blobOf(demo);
    const std::string after = blobOf(readAll(stateOut));
    ASSERT_EQ(kep::classifyPresetDocument(after), kep::PresetDocumentKind::combined) << after.substr(0, 200);
    EXPECT_EQ(kep::readFormatVersion(after), 1);
    EXPECT_EQ(kep::readUseSequencerFlag(after), true);
    // The sampler half comes back with every slot as the kit had it.
    const auto kit = kep::parseSamplePreset(*kep::extractPresetMember("kep_sample", before));
    const auto edited = kep::parseSamplePreset(*kep::extractPresetMember("kep_sample", after));
    EXPECT_EQ(edited.slots, kit.slots);
    EXPECT_TRUE(kep::extractPresetMember("kep_steps", after));
    close(displayPipe);
}

} // namespace
