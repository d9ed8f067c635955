/*
 * Audio side of the test instrument: a stereo main output, a mono aux output and a 16-channel note
 * input, with up to eight sine voices mixed at the level parameter.
 */
#pragma once
// A sine voice per held note, scaled by the level parameter.

#include <array>

#include "vst3/support/AudioEffect.h"

namespace kep {

class TestSynthProcessor final : public vst3::AudioEffect {
public:
    TestSynthProcessor();
    static vst3::FUnknown* create(void*);

    vst3::tresult initialize(vst3::FUnknown* context) override;
    vst3::tresult connect(vst3::IConnectionPoint* other) override;
    vst3::tresult notify(vst3::IMessage* message) override;
    vst3::tresult setActive(bool state) override;
    vst3::tresult process(vst3::ProcessData& data) override;
    vst3::tresult setState(vst3::IBStream* state) override;
    vst3::tresult getState(vst3::IBStream* state) override;

private:
    struct Voice {
        // Pitch -1 marks a free slot, so a default Voice is silent and free.
        int pitch = -1;
        int channel = 0;
        double phase = 0;
        // Phase advance per sample, in radians.
        double increment = 0;
        float velocity = 0;
    };
    void startVoice(int channel, int pitch, float velocity);
    void stopVoice(int channel, int pitch);
    void render(float* left, float* right, int32_t from, int32_t to);

    std::array<Voice, 8> voices_{};
    double level_;
};

} // namespace kep
