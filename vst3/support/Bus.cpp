/*
 * Builds a bus's host-facing description and lets a BusList take ownership of new buses.
 */
#include "vst3/support/Bus.h"

#include "vst3/support/StringConvert.h"

namespace kep::vst3 {

// A bus starts active only if kDefaultActive is set in its flags.
Bus::Bus(std::string_view name, int32 busType, uint32 flags)
    : name_(name), busType_(busType), flags_(flags), active_((flags & kDefaultActive) != 0) {}

void Bus::getInfo(BusInfo& info) const {
    info.channel_count = channelCount();
    // Writes the name into the fixed-size name field of BusInfo.
    copyToString128(name_, info.bus_name);
    info.bus_type = busType_;
    info.flags = flags_;
}

// The list owns the bus. The returned pointer stays valid until clear(), because vector growth
// moves the unique_ptrs, not the buses.
Bus* BusList::add(std::unique_ptr<Bus> bus) {
    buses_.push_back(std::move(bus));
    return buses_.back().get();
}

} // namespace kep::vst3
