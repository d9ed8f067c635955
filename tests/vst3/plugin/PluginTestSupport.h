#pragma once
// What the host-level tests of the plug-in share: the two modules, the probe module's exports,
// states and documents built with the engine's own writers, and small conversions.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/SlotSettings.h"
#include "tools/PluginInstance.h"
#include "tools/PluginModule.h"
#include "vst3/KepVst3EngineHooks.h"

namespace kep::test {

// The probe module's own exports, found in the loaded module.
struct Probe {
    explicit Probe(const PluginModule& module);
    // The hook record the bridge was given last (for the engine of the instance made last).
    const KepVst3EngineHooks& hooks() const;
    bool hasHooks() const;
    int32_t count(const char* what) const;
    void configure(double fitHeight, bool makeViews) const;
    // The size each new view asks the host for as soon as it is in a window (0 x 0: none).
    void askOnOpen(double width, double height) const;
    // The height an open view's content needs per point of width (0: the probe gives no answer).
    void contentPerWidth(double height) const;

private:
    const KepVst3EngineHooks* (*hooks_)() = nullptr;
    int32_t (*count_)(const char*) = nullptr;
    void (*configure_)(double, int32_t) = nullptr;
    void (*askOnOpen_)(double, double) = nullptr;
    void (*contentPerWidth_)(double) = nullptr;
};

// A sequencer document whose scene 1 plays key 60 on every sixteenth and scene 2 key 62 on the
// beats, on MIDI channel 1 (the channel slot 1 listens on).
const std::string& twoSceneDocument();
// Its configuration buffer for a scene.
std::vector<int32_t> sceneBuffer(int scene);
// A combined preset document carrying that sequencer document.
std::string combinedBlob();

// A processor state written by the engine's own writer: the blob, a sequencer block that plays
// scene 1 and an editor size (0 x 0 writes none).
std::vector<uint8_t> writtenState(const std::string& blob, double editorWidth, double editorHeight,
                                  bool withSequencer = true);
// A minimal state: magic, version, blob, no sequencer block, the editor size.
std::vector<uint8_t> bareState(const std::string& blob, uint32_t editorWidth, uint32_t editorHeight);

// The engine configuration of 248 words for the default slots with changes applied.
std::vector<int32_t> engineConfig(const std::array<SlotSettings, kSlotCount>& slots);
std::array<SlotSettings, kSlotCount> defaultSlots();

// Float samples as the int32 bit patterns the hook takes.
std::vector<int32_t> sampleBits(const std::vector<float>& samples);

// Peak of one channel of an output bus over the last block.
float peak(vst3::HostProcessData& data, int32_t bus, int32_t channel, int32_t frames);

uint32_t readLe32(const std::vector<uint8_t>& bytes, size_t at);

} // namespace kep::test
