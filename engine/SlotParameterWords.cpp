#include "engine/SlotParameterWords.h"

#include <algorithm>

namespace kep {

namespace {
constexpr int32_t kValueBias = 32768;

uint32_t low32(uint64_t clock) { return static_cast<uint32_t>(clock); }
// Clocks are kept to 32 bits: their differences stay exact for half a day of frames.
int64_t framesFrom(uint32_t from, uint32_t to) { return static_cast<int32_t>(to - from); }
} // namespace

SlotParameterWords::SlotParameterWords() {
    for (int32_t slot = 0; slot < kSlotCount; ++slot) {
        SlotSettings defaults = SlotSettings::defaults(slot);
        SlotSettings::clamp(defaults);
        for (int32_t kind = 0; kind < kSlotParameterKinds; ++kind)
            if (isSlotSettingKind(kind)) at(slot, kind).known = defaults.valueForKind(kind);
    }
}

bool SlotParameterWords::fits(int32_t slot, int32_t kind) {
    return slot >= 0 && slot < kSlotCount && isSlotSettingKind(kind);
}

void SlotParameterWords::configurationSent(const SamplerSettings& settings) {
    std::lock_guard<std::mutex> lock(editorSide_);
    for (int32_t slot = 0; slot < kSlotCount; ++slot) {
        for (int32_t kind = 0; kind < kSlotParameterKinds; ++kind) {
            if (!isSlotSettingKind(kind)) continue;
            Parameter& parameter = at(slot, kind);
            const int32_t value = settings.slots[static_cast<size_t>(slot)].valueForKind(kind);
            if (value == parameter.known) continue;
            parameter.known = value;
            // Counted before the configuration is handed over, so the audio thread never takes it
            // without its words.
            parameter.words.fetch_add(1, std::memory_order_release);
        }
    }
}

void SlotParameterWords::reported(int32_t slot, int32_t kind, int32_t value, uint64_t clock) {
    if (!fits(slot, kind) || value < -kValueBias || value >= kValueBias) return;
    std::lock_guard<std::mutex> lock(editorSide_);
    Parameter& parameter = at(slot, kind);
    const uint32_t n = parameter.reportCount.load(std::memory_order_relaxed);
    const uint64_t entry = (uint64_t{low32(clock)} << 32) | (uint64_t{n & 0xFFFF} << 16) |
                           static_cast<uint64_t>(value + kValueBias);
    parameter.reports[n % kKeptReports].store(entry, std::memory_order_release);
    parameter.reportCount.store(n + 1, std::memory_order_release);
}

bool SlotParameterWords::takeEngineChange(int32_t slot, int32_t kind, int32_t value, uint32_t mark) {
    if (!fits(slot, kind)) return true;
    std::lock_guard<std::mutex> lock(editorSide_);
    Parameter& parameter = at(slot, kind);
    if ((parameter.words.load(std::memory_order_relaxed) & kMarkMask) != (mark & kMarkMask)) return false;
    parameter.known = value;
    return true;
}

uint32_t SlotParameterWords::editorWords(int32_t slot, int32_t kind) const {
    if (!fits(slot, kind)) return 0;
    return parameters_[static_cast<size_t>(slot)][static_cast<size_t>(kind)].words.load(std::memory_order_acquire);
}

SlotParameterWords::HostChange SlotParameterWords::hostChange(int32_t slot, int32_t kind, int32_t value, uint64_t now,
                                                              uint64_t window, const uint64_t* learnedAt) {
    if (!fits(slot, kind)) return HostChange::own;
    Parameter& parameter = at(slot, kind);
    const uint32_t count = parameter.reportCount.load(std::memory_order_acquire);
    const uint32_t oldestKept = count > kKeptReports ? count - kKeptReports : 0;
    // Hand-backs come in the order of their reports: the oldest outstanding report of this value
    // is the one answered, and those before it were skipped by the host.
    for (uint32_t n = std::max(parameter.answered, oldestKept); n != count; ++n) {
        const uint64_t entry = parameter.reports[n % kKeptReports].load(std::memory_order_acquire);
        if (((entry >> 16) & 0xFFFF) != (n & 0xFFFF)) continue;  // written over meanwhile
        if (static_cast<int32_t>(entry & 0xFFFF) - kValueBias != value) continue;
        const uint32_t clock = static_cast<uint32_t>(entry >> 32);
        if (framesFrom(clock, low32(now)) > static_cast<int64_t>(window)) continue;
        parameter.answered = n + 1;
        if (n + 1 != count) return HostChange::staleHandBack;
        if (learnedAt != nullptr && framesFrom(low32(*learnedAt), clock) <= 0) return HostChange::staleHandBack;
        return HostChange::handBack;
    }
    parameter.answered = count;
    return HostChange::own;
}

} // namespace kep
