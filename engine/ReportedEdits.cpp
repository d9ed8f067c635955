/*
 * Keeps, for each (slot, kind), a ring of eight packed reports written on the editor thread. The
 * audio thread scans every entry to match a host change against them. hostChanged raises a clock
 * floor below which reports stop matching.
 */
#include "engine/ReportedEdits.h"

namespace kep {

namespace {
constexpr uint64_t kClockMask = (uint64_t{1} << 48) - 1;
// The bias maps -32768..32767 onto 0..65535: a value of -5 is stored as 32763.
constexpr int32_t kValueBias = 32768;
} // namespace

bool ReportedEdits::fits(int32_t slot, int32_t kind) {
    return slot >= 0 && slot < kSlotCount && isSlotSettingKind(kind);
}

void ReportedEdits::record(int32_t slot, int32_t kind, int32_t value, uint64_t clock) {
    // Values outside the 16-bit range are not recorded.
    if (!fits(slot, kind) || value < -kValueBias || value >= kValueBias) return;
    Parameter& parameter = parameters_[static_cast<size_t>(slot)][static_cast<size_t>(kind)];
    const uint64_t entry = ((clock & kClockMask) << 16) | static_cast<uint64_t>(value + kValueBias);
    // The counter taken modulo 8 overwrites the oldest report: the ninth goes back into entry 0.
    parameter.entries[parameter.next % kKept].store(entry, std::memory_order_release);
    ++parameter.next;
}

bool ReportedEdits::isEcho(int32_t slot, int32_t kind, int32_t value, uint64_t now, uint64_t window) const {
    if (!fits(slot, kind) || value < -kValueBias || value >= kValueBias) return false;
    const Parameter& parameter = parameters_[static_cast<size_t>(slot)][static_cast<size_t>(kind)];
    const uint64_t wanted = static_cast<uint64_t>(value + kValueBias);
    now &= kClockMask;
    for (const std::atomic<uint64_t>& cell : parameter.entries) {
        const uint64_t entry = cell.load(std::memory_order_acquire);
        // An entry of 0 is an unused cell.
        if (entry == 0 || (entry & 0xFFFF) != wanted) continue;
        const uint64_t at = entry >> 16;
        // Reported after the host's own last change (one in the same block counts as later, so
        // that the host's last word wins), and lately.
        if (at < parameter.reportsCountFrom) continue;
        // With now 1000 and window 256, a report at 700 is too old and one at 800 matches; one
        // stamped after now is not aged out.
        if (at <= now && now - at > window) continue;
        return true;
    }
    return false;
}

void ReportedEdits::hostChanged(int32_t slot, int32_t kind, uint64_t now) {
    if (!fits(slot, kind)) return;
    // A host change at 500 sets the floor to 501: a report at 500 no longer matches, one at 501
    // does.
    parameters_[static_cast<size_t>(slot)][static_cast<size_t>(kind)].reportsCountFrom = (now & kClockMask) + 1;
}

} // namespace kep
