#pragma once

#include "ui/EnvironmentKey.h"

namespace kep {

// The editor's width divided by the 1024-point design width (1 = 100 % zoom); the top bar's logo
// menu marks the zoom level nearest to it.
inline const ui::EnvironmentKey<double> DrumsHostedZoomScaleKey{1.0};

// The left margin, in canvas points, of the centred sampler canvas inside the window-wide dialog
// layer; menus hanging from top-bar controls add it to their canvas positions.
inline const ui::EnvironmentKey<double> DrumsSampleZoneLeadingInsetKey{0.0};

}  // namespace kep
