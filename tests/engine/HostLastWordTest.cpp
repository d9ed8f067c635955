// Whoever spoke last of a slot parameter plays: the host's automation, the host handing back an
// edit the editor reported, a learned controller, or the editor. An editor stands in front of the
// engine as both editors do (configurations from its document, one-control edits reported, changes
// the engine made taken into its document), and a host hands its edits back as hosts do: at once,
// a block or a second later, only the last of several, twice, or never.

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "tests/engine/EngineHarness.h"

namespace kep::test {
namespace {

constexpr int32_t kBlock = 480;
constexpr uint32_t kPanId = 100000 + kKindPan;
constexpr int32_t kPanController = 10;

// Slot 1's PAN as an editor, a host and the engine between them see it.
class EditorHostAndEngine {
public:
    EditorHostAndEngine() : h_(48000.0, kBlock) {
        std::array<int32_t, 27> mapping{};
        mapping[kKindPan] = kPanController;
        h_.sampler().applyMidiMappings(mapping.data(), 27);
        h_.engine.setParameterEditCallback([this](int32_t slot, int32_t kind, int32_t value) {
            if (slot == 0 && kind == kKindPan) reported_.push_back(value);
        });
        h_.run(16);
        document_ = h_.sampler().settings();
    }

    // The user turns PAN in the editor: its configuration goes out, then the edit to the host.
    void edit(int32_t pan) {
        document_.slots[0].outputPan = pan;
        send();
        h_.engine.sendParameterEdit(0, kKindPan, pan);
    }
    // The user turns LPF: a configuration that carries the document's PAN as it stands.
    void editLpf(int32_t lpf) {
        document_.slots[0].filterLpf = lpf;
        send();
    }
    // The edits the host was given since the last call, in order.
    std::vector<int32_t> takeReported() { return std::exchange(reported_, {}); }
    // A parameter change from the host, the same for a hand-back and for its own automation.
    void host(int32_t pan) { h_.parameter(kPanId, pan / 100.0); }
    // A learned controller (CC 10 on channel 1) at value7.
    void controller(int32_t value7) { h_.controller(0, kPanController, value7); }

    // One block, then the editor's poll: changes the engine made go into its document.
    void block() {
        h_.run(kBlock);
        bool setByHost = false;
        for (int32_t e = h_.sampler().popSlotSettingChange(setByHost); e >= 0; e = h_.sampler().popSlotSettingChange(setByHost)) {
            if (e >> 17 == 0 && ((e >> 12) & 31) == kKindPan) document_.slots[0].outputPan = (e & 4095) - 2048;
        }
    }
    void seconds(double s) {
        for (int64_t n = static_cast<int64_t>(s * 48000 / kBlock); n > 0; --n) block();
    }

    int32_t plays() const { return h_.slot(0).outputPan; }
    int32_t shows() const { return document_.slots[0].outputPan; }

private:
    void send() {
        const std::vector<int32_t> words = encodeConfig(document_);
        h_.sampler().applyConfig(words.data(), static_cast<int32_t>(words.size()));
    }

    EngineHarness h_;
    SamplerSettings document_;
    std::vector<int32_t> reported_;
};

// A drag of PAN through values, one step a block, each edit handed back by hand(values the host
// was given in that step, step index); pending hand-backs that policy left are returned.
using HandBack = std::function<void(EditorHostAndEngine&, const std::vector<int32_t>&, size_t)>;

void drag(EditorHostAndEngine& e, const std::vector<int32_t>& steps, const HandBack& hand) {
    for (size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE("drag step " + std::to_string(i));
        e.edit(steps[i]);
        hand(e, e.takeReported(), i);
        e.block();
        EXPECT_EQ(e.plays(), steps[i]) << "the engine plays what the user dragged to";
        EXPECT_EQ(e.shows(), steps[i]) << "the editor shows what the user dragged to";
    }
}

std::vector<int32_t> range(int32_t from, int32_t to) {
    std::vector<int32_t> values;
    for (int32_t v = from; v <= to; ++v) values.push_back(v);
    return values;
}

const HandBack atOnce = [](EditorHostAndEngine& e, const std::vector<int32_t>& given, size_t) {
    for (int32_t v : given) e.host(v);
};

TEST(HostLastWord, WhoeverSpokeLastPlaysAndTheEditorShowsIt) {
    struct Case {
        const char* label;
        std::function<void(EditorHostAndEngine&)> script;
        int32_t plays;
    };
    const Case cases[] = {
        {"the host's automation after a drag it handed back, on a value the drag passed",
         [](EditorHostAndEngine& e) {
             drag(e, range(51, 69), atOnce);
             e.seconds(0.9);
             e.host(66);
             e.block();
         },
         66},
        {"a drag after the host's automation",
         [](EditorHostAndEngine& e) {
             e.host(40);
             e.block();
             e.seconds(0.5);
             drag(e, range(41, 52), atOnce);
             e.editLpf(70);
             e.block();
         },
         52},
        {"a drag after a learned controller",
         [](EditorHostAndEngine& e) {
             e.controller(51);  // 0 + (100 x 51 + 63) / 127 = 40
             e.block();
             EXPECT_EQ(e.plays(), 40);
             e.seconds(0.5);
             drag(e, range(41, 52), atOnce);
             e.editLpf(70);
             e.block();
         },
         52},
        {"hand-backs a block later, after the next step reached the engine",
         [](EditorHostAndEngine& e) {
             std::vector<int32_t> late;
             drag(e, range(51, 58), [&late](EditorHostAndEngine& e, const std::vector<int32_t>& given, size_t) {
                 for (int32_t v : late) e.host(v);
                 late = given;
             });
             for (int32_t v : late) e.host(v);
             e.block();
         },
         58},
        {"hand-backs a second after the drag, one a block",
         [](EditorHostAndEngine& e) {
             std::deque<int32_t> later;
             drag(e, range(51, 58), [&later](EditorHostAndEngine&, const std::vector<int32_t>& given, size_t) {
                 later.insert(later.end(), given.begin(), given.end());
             });
             e.seconds(1.0);
             for (; !later.empty(); later.pop_front()) {
                 e.host(later.front());
                 e.block();
                 EXPECT_EQ(e.plays(), 58) << "an older edit handed back late";
             }
             e.editLpf(70);
             e.block();
         },
         58},
        {"only the last of several handed back, then the host sets a value the drag passed",
         [](EditorHostAndEngine& e) {
             std::vector<int32_t> given;
             drag(e, range(51, 58), [&given](EditorHostAndEngine&, const std::vector<int32_t>& now, size_t) {
                 given.insert(given.end(), now.begin(), now.end());
             });
             e.host(given.back());
             e.block();
             EXPECT_EQ(e.plays(), 58);
             e.seconds(0.3);
             e.host(54);
             e.block();
         },
         54},
        {"each edit handed back twice, then one more step",
         [](EditorHostAndEngine& e) {
             drag(e, range(51, 55), [](EditorHostAndEngine& e, const std::vector<int32_t>& given, size_t) {
                 for (int32_t v : given) e.host(v);
                 e.block();
                 for (int32_t v : given) e.host(v);
             });
             e.edit(56);
             e.takeReported();
             e.block();
             e.editLpf(70);
             e.block();
         },
         56},
        {"never handed back, then another setting turned",
         [](EditorHostAndEngine& e) {
             drag(e, range(51, 58), [](EditorHostAndEngine&, const std::vector<int32_t>&, size_t) {});
             e.editLpf(70);
             e.block();
             e.seconds(2.5);
             e.editLpf(71);
             e.block();
         },
         58},
        {"a host change equal to an older report, after the drag was handed back",
         [](EditorHostAndEngine& e) {
             drag(e, range(51, 58), atOnce);
             e.block();
             e.host(53);
             e.block();
             e.editLpf(70);
             e.block();
         },
         53},
        {"the host's own change in the block of a report: its own plays, then its hand-back",
         [](EditorHostAndEngine& e) {
             e.edit(60);
             e.host(30);
             e.block();
             EXPECT_EQ(e.plays(), 30);
             EXPECT_EQ(e.shows(), 30);
             for (int32_t v : e.takeReported()) e.host(v);
             e.block();
         },
         60},
        {"a learned controller after an edit whose hand-back comes later",
         [](EditorHostAndEngine& e) {
             e.edit(60);
             e.block();
             e.controller(51);
             e.block();
             for (int32_t v : e.takeReported()) e.host(v);
             e.block();
         },
         40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EditorHostAndEngine e;
        c.script(e);
        EXPECT_EQ(e.plays(), c.plays);
        EXPECT_EQ(e.shows(), c.plays) << "the editor's document (and so the next save) holds what plays";
    }
}

} // namespace
} // namespace kep::test
