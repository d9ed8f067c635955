/*
 * Maps each control target to the number the engine uses; the enumeration's declared order plays
 * no part.
 */
#include "Shared/SequencerStore/AppPlayTrackConfig.h"

namespace kep {

int64_t engineCode(ControlTarget target)
{
    switch (target) {
    case ControlTarget::off: return 0;
    case ControlTarget::start: return 1;
    case ControlTarget::end: return 2;
    case ControlTarget::loop: return 3;
    case ControlTarget::hpf: return 4;
    case ControlTarget::lpf: return 5;
    case ControlTarget::attack: return 6;
    case ControlTarget::release: return 7;
    case ControlTarget::pan: return 8;
    case ControlTarget::level: return 9;
    case ControlTarget::loopMode: return 10;
    case ControlTarget::fine: return 11;
    }
    // Reached only for a value outside the listed cases, which then counts as off.
    return 0;
}

} // namespace kep
