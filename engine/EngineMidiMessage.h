#pragma once
// One event as the sampler receives it, laid out like a MIDI 2.0 channel-voice message.

#include <cstdint>

namespace kep {

struct EngineMidiMessage {
    int32_t messageType = 4;
    int32_t status = 0;   // 8 note-off, 9 note-on, 11 control change, 14 pitch bend
    uint8_t channel = 0;
    uint8_t index = 0;    // note or controller number
    uint16_t velocity = 0; // 0..65535
    uint32_t data = 0;    // controller value in the top 7 bits; pitch bend with 2^31 at the centre
};

} // namespace kep
