#pragma once
// Result of loading a document: the sampler and sequencer stores both report it, and the editor
// keeps it beside a host document that it could not load.

#include <string>
#include <utility>

namespace kep {

struct PresetLoadOutcome {
    enum class Kind { success, corruptData, unsupportedVersion };

    Kind kind = Kind::corruptData;
    std::string version;  // the refused version's text; empty for the other kinds

    static PresetLoadOutcome success() { return {Kind::success, {}}; }
    static PresetLoadOutcome corruptData() { return {Kind::corruptData, {}}; }
    static PresetLoadOutcome unsupportedVersion(std::string version) {
        return {Kind::unsupportedVersion, std::move(version)};
    }

    bool isSuccess() const { return kind == Kind::success; }

    bool operator==(const PresetLoadOutcome&) const = default;
};

} // namespace kep
