#pragma once
// The drawn editor's rate converter: linear interpolation for steps below 2, the mean of each
// group of frames for larger steps. Never fails.

#include "vst3/winui/Audio/WavMonoReader.h"

namespace kep::vst3::winui {

// Empty audio, a target <= 0 or a source rate <= 0 come back unchanged; rates less than half a
// hertz apart keep the frames and the source rate. Otherwise the result has
// max(1, ceil(count / step)) frames at the target rate, step = source rate / target.
DecodedAudio resampleLinear(const DecodedAudio& audio, double targetRate);

} // namespace kep::vst3::winui
