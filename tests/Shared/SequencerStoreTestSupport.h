#pragma once
// A fake engine behind the sequencer store's hook functions that answers from settable readouts and
// records every call, and a fixture that runs the store on the manual clock.

#include <gtest/gtest.h>

#include "Shared/Sequencer/Preset.h"
#include "Shared/SequencerStore/HostedAppPlayHooks.h"
#include "Shared/SequencerStore/SequencerStore.h"
#include "platform/ManualRunLoop.h"
#include "platform/UserDefaults.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace kep::testing {

struct FakeEngine {
    // Readouts.
    std::array<int64_t, 6> steps{-1, -1, -1, -1, -1, -1};
    bool moving = false;
    double beat = 0;
    double anchor = 0;
    double progress = 0;
    double measureLength = 4;
    bool resyncArmed = false;
    std::array<uint64_t, 6> low{};
    std::array<uint64_t, 6> high{};

    // Every call, by name, in order.
    std::vector<std::string> calls;
    struct Launch {
        std::vector<int32_t> words;
        int32_t count = 0;
        double beat = 0;
        int32_t track = -1;
    };
    std::vector<std::vector<int32_t>> configs;
    std::vector<Launch> sceneLaunches;
    std::vector<Launch> patternLaunches;
    std::vector<int32_t> enabled;
    std::vector<uint32_t> trackNotesOff;
    std::vector<std::array<uint8_t, 3>> midi;
    std::vector<int32_t> limits;
    std::vector<std::vector<int32_t>> offsets;
    std::vector<int32_t> resyncArms;
    std::vector<int32_t> stepQueries;
    std::vector<int32_t> maskQueries;

    HostedAppPlayHooks hooks();
    void clearLog();
    size_t count(const std::string& name) const;
    // Names of the calls other than readouts (what changed something in the engine).
    std::vector<std::string> commands() const;
};

std::string uuidFor(int index);

// A document with n tracks of fixed ids, each pattern with a gate on step 0, and a note pool.
Preset documentWithTracks(size_t trackCount);

class StoreTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    void makeStore(Preset document = documentWithTracks(2));
    // What the editor bridge does when it builds the hosted editor.
    void hostLikeTheBridge();
    // Runs the playhead timer for one tick (33 ms).
    void tick();
    void setTransport(bool moving, double beat, int64_t step);

    platform::ManualRunLoop loop;
    platform::UserDefaults defaults{""};
    FakeEngine engine;
    std::unique_ptr<SequencerStore> store;
};

} // namespace kep::testing
