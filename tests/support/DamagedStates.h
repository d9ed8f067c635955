#pragma once
// Damage of every kind a host may hand back, made to a good state the plug-in wrote itself (a
// combined preset blob with samples, a sequencer block with a whole configuration, an editor size):
// flips in the blob, a blob that is no JSON or no preset, a sampler half that does not read, a
// sequencer block cut or overrunning, another container, bytes of no container at all.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/StateParts.h"

namespace kep::test {

struct DamagedState {
    std::string label;
    std::vector<uint8_t> bytes;
};

// Throws std::runtime_error when `good` is not such a state.
inline std::vector<DamagedState> damagedStates(const std::vector<uint8_t>& good) {
    auto require = [](bool ok, const char* what) {
        if (!ok) throw std::runtime_error(std::string("not a good state to damage: ") + what);
    };
    require(good.size() > 24, "too short");
    const size_t n = le32(good, 8);
    const size_t blockAt = 12 + n;
    require(blockAt + 4 <= good.size(), "no sequencer block");
    const size_t m = le32(good, blockAt);
    require(blockAt + 4 + m + 8 == good.size(), "not blob, sequencer block and editor size");
    require(m > 36 + 4 * 11112, "no whole configuration");
    const std::string blob(good.begin() + 12, good.begin() + 12 + static_cast<long>(n));
    const size_t sampleText = blob.find("\"sample_data\":\"");
    require(sampleText != std::string::npos, "no sample");

    std::vector<DamagedState> cases;
    auto changed = [&](const std::string& label, auto&& change) {
        std::vector<uint8_t> bytes = good;
        change(bytes);
        cases.push_back({label, std::move(bytes)});
    };
    // The same state around another blob.
    auto withBlob = [&](const std::string& label, const std::string& other) {
        std::vector<uint8_t> bytes(good.begin(), good.begin() + 8);
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(other.size() >> (8 * i)));
        bytes.insert(bytes.end(), other.begin(), other.end());
        bytes.insert(bytes.end(), good.begin() + static_cast<long>(blockAt), good.end());
        cases.push_back({label, std::move(bytes)});
    };

    changed("byte 12 set to 0xFF", [](auto& b) { b[12] = 0xFF; });
    // Single flips in the blob's JSON: its structure, and a high bit anywhere (no longer UTF-8).
    for (const std::string mark : {"{\"format_version\"", ":", ",\"kep_steps\"", "\"slots\"", "["}) {
        const size_t at = blob.find(mark);
        require(at != std::string::npos, "a mark of the blob is missing");
        changed("flip of the " + mark + " at " + std::to_string(at), [&](auto& b) { b[12 + at] ^= 0x01; });
    }
    changed("flip of the blob's last byte", [&](auto& b) { b[12 + n - 1] ^= 0x01; });
    for (size_t k = 0; k < 8; ++k) {
        const size_t at = k * (n - 1) / 7;
        changed("high bit flipped at " + std::to_string(at), [&](auto& b) { b[12 + at] ^= 0x80; });
    }
    changed("a sample's Base64 text damaged", [&](auto& b) { b[12 + sampleText + 40] = '!'; });
    changed("the blob replaced by text that is not JSON", [&](auto& b) {
        std::fill(b.begin() + 12, b.begin() + 12 + static_cast<long>(n), 'x');
    });
    changed("the blob replaced by JSON that is no preset", [&](auto& b) {
        const std::string other = R"({"format": "something else"})";
        std::fill(b.begin() + 12, b.begin() + 12 + static_cast<long>(n), ' ');
        std::copy(other.begin(), other.end(), b.begin() + 12);
    });
    {
        nlohmann::json document = nlohmann::json::parse(blob);
        document["kep_sample"]["version"] = 3;
        withBlob("a sampler half whose version is no text", document.dump());
        document["kep_sample"] = "none";
        withBlob("a sampler half that is no object", document.dump());
    }
    cases.push_back({"cut inside the sequencer block",
                     std::vector<uint8_t>(good.begin(), good.begin() + static_cast<long>(blockAt + 4 + m / 2))});
    cases.push_back({"cut right after the sequencer block's length",
                     std::vector<uint8_t>(good.begin(), good.begin() + static_cast<long>(blockAt + 4))});
    changed("a sequencer length that overruns", [&](auto& b) {
        const uint32_t longer = static_cast<uint32_t>(m + 9);
        std::memcpy(b.data() + blockAt, &longer, 4);
    });
    changed("a sequencer block of another magic", [&](auto& b) { b[blockAt + 4] ^= 0x01; });
    changed("a whole configuration that is none", [&](auto& b) { b[blockAt + 4 + 36] ^= 0x01; });
    cases.push_back({"eleven bytes", std::vector<uint8_t>(good.begin(), good.begin() + 11)});
    changed("the magic in the wrong byte order", [](auto& b) { std::memcpy(b.data(), "KESP", 4); });
    changed("a blob length past the end", [](auto& b) { b[8] = 0xFF, b[9] = 0xFF, b[10] = 0xFF, b[11] = 0x00; });
    {
        std::vector<uint8_t> random(3000);
        uint32_t x = 2463534242u;
        for (uint8_t& byte : random) {
            x ^= x << 13, x ^= x >> 17, x ^= x << 5;
            byte = static_cast<uint8_t>(x);
        }
        cases.push_back({"random bytes", std::move(random)});
    }
    cases.push_back({"the preset document without its container", std::vector<uint8_t>(blob.begin(), blob.end())});
    return cases;
}

} // namespace kep::test
