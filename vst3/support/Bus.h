#pragma once
// Buses of a component: audio buses with a speaker arrangement, event buses with a channel count,
// and the ordered list of one media type and direction.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "vst3/support/IComponent.h"

namespace kep::vst3 {

class Bus {
public:
    Bus(std::string_view name, int32 busType, uint32 flags);
    virtual ~Bus() = default;

    const std::string& getName() const { return name_; }
    int32 getBusType() const { return busType_; }
    uint32 getFlags() const { return flags_; }
    bool isActive() const { return active_; }
    void setActive(bool state) { active_ = state; }
    virtual int32 channelCount() const = 0;
    // Fills the name, type, flags and channel count; the caller sets media type and direction.
    void getInfo(BusInfo& info) const;

private:
    std::string name_;
    int32 busType_;
    uint32 flags_;
    bool active_ = false;
};

class AudioBus final : public Bus {
public:
    AudioBus(std::string_view name, int32 busType, uint32 flags, SpeakerArrangement arrangement)
        : Bus(name, busType, flags), arrangement_(arrangement) {}
    SpeakerArrangement getArrangement() const { return arrangement_; }
    void setArrangement(SpeakerArrangement arrangement) { arrangement_ = arrangement; }
    int32 channelCount() const override { return SpeakerArr::getChannelCount(arrangement_); }

private:
    SpeakerArrangement arrangement_;
};

class EventBus final : public Bus {
public:
    EventBus(std::string_view name, int32 busType, uint32 flags, int32 channels)
        : Bus(name, busType, flags), channels_(channels) {}
    int32 channelCount() const override { return channels_; }

private:
    int32 channels_;
};

class BusList {
public:
    BusList(int32 mediaType, int32 direction) : mediaType_(mediaType), direction_(direction) {}

    int32 getMediaType() const { return mediaType_; }
    int32 getDirection() const { return direction_; }
    int32 size() const { return static_cast<int32>(buses_.size()); }
    Bus* at(int32 index) const {
        return index >= 0 && index < size() ? buses_[static_cast<size_t>(index)].get() : nullptr;
    }
    Bus* add(std::unique_ptr<Bus> bus);
    void clear() { buses_.clear(); }

private:
    int32 mediaType_;
    int32 direction_;
    std::vector<std::unique_ptr<Bus>> buses_;
};

} // namespace kep::vst3
