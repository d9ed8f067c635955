#pragma once
// The module's plug-in factory: the vendor's information and the two classes, the processor first.

#include "vst3/support/CPluginFactory.h"

namespace kep::vst3 {

// A new factory describing the processor and the controller, with one reference.
CPluginFactory* makeKepSampleFactory();

// The class descriptions, built once on first use and kept for the life of the module.
const PClassInfo2& processorClassInfo();
const PClassInfo2& controllerClassInfo();

} // namespace kep::vst3
