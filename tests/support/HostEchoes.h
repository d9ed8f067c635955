#pragma once
// An editor on a real engine and controller, in front of a host that hands every edit it is given
// back to the processor as a parameter change, a block or two later, as hosts do; and a host that
// automates a slot parameter while the editor is open. The host must hear nothing but the user's own
// edits: no value it set told back, no edit sent again, no call to read its parameters again.

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "engine/SlotSettings.h"
#include "tests/engine/EngineHarness.h"
#include "tests/support/EngineController.h"
#include "vst3/KepSampleIds.h"

namespace kep::test {

// What the scenarios do with the editor.
struct EditorUnderHost {
    std::function<void(int32_t value)> setPan;  // the user moves slot 1's PAN to value
    std::function<void(int32_t value)> setLpf;  // the user turns slot 1's LPF to value
    std::function<void()> tick;                  // the editor's poll of the engine
    std::function<int32_t(int32_t slot)> shownPan;
};

// A drag of slot 1's PAN in eight steps, some of which stay on the value before (the pointer moved
// less than a step); every other step is handed back only after the next step reached the engine.
// After every step the engine plays and the editor shows that step's value, and the host hears each
// new value once, as an edit of PAN.
inline void expectADragIsOnlyItsOwnEdits(EngineController& host, EngineHarness& engine, const EditorUnderHost& editor) {
    const vst3::ParamID pan = vst3::slotParameterId(0, kKindPan);
    const int32_t steps[] = {51, 52, 52, 53, 54, 54, 55, 56};
    host.forget();
    std::vector<std::pair<vst3::ParamID, double>> late;
    std::vector<double> performed;
    for (size_t step = 0; step < std::size(steps); ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        editor.setPan(steps[step]);
        std::vector<std::pair<vst3::ParamID, double>> edits = host.takePerformedEdits();
        for (const auto& [id, value] : edits) {
            EXPECT_EQ(id, pan);
            performed.push_back(value);
        }
        for (const auto& [id, value] : late) engine.parameter(id, value);
        late.clear();
        if (step % 2 == 0) {
            for (const auto& [id, value] : edits) engine.parameter(id, value);
        } else {
            late = std::move(edits);
        }
        engine.run(256);
        editor.tick();
        EXPECT_EQ(engine.slot(0).outputPan, steps[step]) << "the engine went back to a value the host handed back";
        EXPECT_EQ(editor.shownPan(0), steps[step]) << "the editor went back to a value the host handed back";
    }
    for (const auto& [id, value] : late) engine.parameter(id, value);
    engine.run(256);
    editor.tick();
    EXPECT_EQ(engine.slot(0).outputPan, 56);
    EXPECT_EQ(host.edits(), 6);
    EXPECT_EQ(host.valueRereads(), 0) << "the host was told to read its parameters again";
    const std::vector<double> expected = {0.51, 0.52, 0.53, 0.54, 0.55, 0.56};
    ASSERT_EQ(performed.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(performed[i], expected[i], 1e-9) << i;
    EXPECT_NEAR(host.controller().getParamNormalized(pan), 0.56, 1e-9);
}

// The host automates slot 2's PAN while the user turns slot 1's LPF twice: the editor shows the
// automation, the engine keeps it over the configurations the turns send, and the host hears the
// two turns and nothing else. This host never tells the controller its automation.
inline void expectTheHostsAutomationIsNeverToldBack(EngineController& host, EngineHarness& engine,
                                                   const EditorUnderHost& editor) {
    const vst3::ParamID pan2 = vst3::slotParameterId(1, kKindPan);
    const double before = host.controller().getParamNormalized(pan2);
    host.forget();
    for (int32_t block = 0; block < 10; ++block) {
        engine.parameter(pan2, (20.0 + 3.0 * block) / 100.0);
        if (block == 3) editor.setLpf(30);
        if (block == 6) editor.setLpf(31);
        for (const auto& [id, value] : host.takePerformedEdits()) engine.parameter(id, value);
        engine.run(256);
        editor.tick();
    }
    EXPECT_EQ(host.edits(), 2) << "only the two turns of LPF";
    EXPECT_EQ(host.valueRereads(), 0) << "the host's automation was told back";
    EXPECT_EQ(host.controller().getParamNormalized(pan2), before);
    EXPECT_EQ(engine.slot(1).outputPan, 47);
    EXPECT_EQ(engine.slot(0).filterLpf, 31);
    EXPECT_EQ(editor.shownPan(1), 47);
}

} // namespace kep::test
