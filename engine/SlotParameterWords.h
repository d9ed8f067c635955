#pragma once
// What the editor said of each host-visible slot parameter, kept where the audio thread can read it
// without a lock: every configuration that changed the setting from what the editor last knew the
// engine to have, and every edit it reported to the host. With it the audio thread tells
//   - whether the editor changed a setting since a host change or a learned controller's move (then
//     that older word no longer wins over the editor's configurations), and
//   - which host change hands back an edit the editor reported: each report answers one hand-back,
//     in order; a change that answers none is the host's own and ends what was outstanding.
// The changes the engine makes itself carry the editor's count of words for their setting, so that
// one the editor has since overruled is not taken back into its document.

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>

#include "engine/SamplerSettings.h"
#include "engine/SlotSettings.h"

namespace kep {

class SlotParameterWords {
public:
    // Reports kept per parameter: a drag reports a value per step, and a host may hand them back a
    // second later.
    static constexpr uint32_t kKeptReports = 32;
    // The bits of a word count a controller-change entry carries.
    static constexpr uint32_t kMarkMask = 1023;

    enum class HostChange {
        own,             // the host's own word
        handBack,        // the editor's newest edit handed back: the host now holds it
        staleHandBack,   // an edit the editor or a learned controller has since overruled
    };

    SlotParameterWords();

    // ---- Editor side: the editor's thread, or the host's state thread for a restore -------
    // A configuration about to reach the engine (clamped): its settings that differ from what the
    // editor last knew the engine to have are words of the editor's.
    void configurationSent(const SamplerSettings& settings);
    // The editor reported value to the host when the engine's clock stood at clock.
    void reported(int32_t slot, int32_t kind, int32_t value, uint64_t clock);
    // A change the engine made itself, as the editor takes it from the controller-change ring:
    // false when the editor changed the setting after the engine made it (the change is old news),
    // else it is what the editor now knows the engine to have.
    bool takeEngineChange(int32_t slot, int32_t kind, int32_t value, uint32_t mark);

    // ---- Audio thread -----------------------------------------------------------------------
    // How many times the editor's configurations changed the setting; compare two readings.
    uint32_t editorWords(int32_t slot, int32_t kind) const;
    // A host change of (slot, kind) to value at now. learnedAt is the clock of a learned
    // controller's move of the setting (or none): an edit reported no later than that is overruled.
    HostChange hostChange(int32_t slot, int32_t kind, int32_t value, uint64_t now, uint64_t window,
                          const uint64_t* learnedAt);

private:
    static bool fits(int32_t slot, int32_t kind);

    struct Report {
        std::atomic<uint64_t> sequence{0};
        std::atomic<uint64_t> clock{0};
        std::atomic<int32_t> value{0};
    };

    struct Parameter {
        // Editor side, under editorSide_.
        int32_t known = 0;
        // Written by the editor side, read by the audio thread.
        std::atomic<uint32_t> words{0};
        std::atomic<uint32_t> reportCount{0};
        // Report n at n % kKeptReports, with the whole clock so that any age is exact. Its sequence
        // is 2n + 1 while it is written and 2n + 2 once done; any other means a later report took it.
        std::array<Report, kKeptReports> reports{};
        // Audio thread only: the reports before this one are answered or ended.
        uint32_t answered = 0;
    };

    Parameter& at(int32_t slot, int32_t kind) {
        return parameters_[static_cast<size_t>(slot)][static_cast<size_t>(kind)];
    }

    std::mutex editorSide_;
    std::array<std::array<Parameter, kSlotParameterKinds>, kSlotCount> parameters_{};
};

} // namespace kep
