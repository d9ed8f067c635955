#include "engine/SlotParameterWords.h"

#include <algorithm>

namespace kep {

namespace {
// The audio thread reads reports without a lock.
static_assert(std::atomic<uint64_t>::is_always_lock_free && std::atomic<int32_t>::is_always_lock_free);

uint64_t writingSequence(uint32_t n) { return 2 * uint64_t{n} + 1; }
uint64_t writtenSequence(uint32_t n) { return 2 * uint64_t{n} + 2; }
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
    if (!fits(slot, kind)) return;
    std::lock_guard<std::mutex> lock(editorSide_);
    Parameter& parameter = at(slot, kind);
    const uint32_t n = parameter.reportCount.load(std::memory_order_relaxed);
    Report& report = parameter.reports[n % kKeptReports];
    report.sequence.store(writingSequence(n), std::memory_order_relaxed);
    // A reader that sees any of the new fields then sees the sequence no longer says its report.
    std::atomic_thread_fence(std::memory_order_release);
    report.clock.store(clock, std::memory_order_relaxed);
    report.value.store(value, std::memory_order_relaxed);
    report.sequence.store(writtenSequence(n), std::memory_order_release);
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
        const Report& report = parameter.reports[n % kKeptReports];
        if (report.sequence.load(std::memory_order_acquire) != writtenSequence(n)) continue;
        const uint64_t clock = report.clock.load(std::memory_order_relaxed);
        const int32_t reportedValue = report.value.load(std::memory_order_relaxed);
        std::atomic_thread_fence(std::memory_order_acquire);
        if (report.sequence.load(std::memory_order_relaxed) != writtenSequence(n)) continue;  // written over meanwhile
        if (reportedValue != value) continue;
        // Ages are exact in 64 bits for any run time; a clock ahead of now counts as made now, never as
        // one from long ago.
        const uint64_t age = clock <= now ? now - clock : 0;
        if (age > window) continue;
        parameter.answered = n + 1;
        if (n + 1 != count) return HostChange::staleHandBack;
        if (learnedAt != nullptr && clock <= *learnedAt) return HostChange::staleHandBack;
        return HostChange::handBack;
    }
    parameter.answered = count;
    return HostChange::own;
}

} // namespace kep
