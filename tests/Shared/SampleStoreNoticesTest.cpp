// A document whose slot list holds entries that are no slots: the store loads every slot it can
// read, and tells the user which slots are empty now in a notice that no other dialog hides.

#include <nlohmann/json.hpp>

#include "Shared/SamplePresetJson.h"
#include "SampleStoreFixture.h"

namespace kep {
namespace {

using testing::SampleStoreTestBase;

class SampleStoreNoticesTest : public SampleStoreTestBase {
protected:
    void SetUp() override {
        installHostedFakes();
        installDrumsFakes();
    }

    // Six slots with samples and settings of their own.
    static SamplePreset wholePreset() {
        SamplePreset preset = makeDefaultSamplePreset();
        for (int i = 0; i < kSampleSlotCount; ++i) {
            preset.slots[i].sampleData = SampleBytes(testing::wavOf(testing::rampFrames(8 + i), 32000));
            preset.slots[i].sampleID = "S" + std::to_string(i);
            preset.slots[i].filterLpf = 40 + i;
        }
        return preset;
    }
    // Its document with null in place of the slots at these positions.
    static std::string withNullEntries(const std::vector<int>& positions) {
        nlohmann::json document = samplePresetToJson(wholePreset());
        for (int position : positions) document["slots"][position] = nullptr;
        return document.dump();
    }

    bool showsNotice(const char* message) const {
        return store.dialog() && store.dialog()->title.starts_with("Slot") && store.dialog()->message == message;
    }
};

TEST_F(SampleStoreNoticesTest, TheSlotsThatCouldNotBeReadAreEmptyAndNamed) {
    const struct {
        std::vector<int> positions;
        const char* title;
        const char* message;
    } cases[] = {
        {{2}, "Slot not read",
         "Slot 3 of this preset could not be read. It is empty now; the other slots are as they were saved."},
        {{2, 4}, "Slots not read",
         "Slots 3 and 5 of this preset could not be read. They are empty now; the other slots are as they were saved."},
        {{0, 2, 4}, "Slots not read",
         "Slots 1, 3 and 5 of this preset could not be read. They are empty now; the other slots are as they were "
         "saved."},
        {{0, 1, 2, 3, 4, 5}, "Slots not read",
         "Slots 1, 2, 3, 4, 5 and 6 of this preset could not be read. They are empty now."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        store.dialog.set(std::nullopt);
        ASSERT_TRUE(store.loadDocument(withNullEntries(c.positions), false, false).isSuccess());
        SamplePreset expected = wholePreset();
        for (int position : c.positions) expected.slots[position] = makeDefaultSampleSlot(position + 1, 60 + position);
        EXPECT_EQ(store.preset().slots, expected.slots);
        ASSERT_TRUE(store.dialog());
        EXPECT_EQ(store.dialog()->kind, DialogRequest::Kind::alert);
        EXPECT_EQ(store.dialog()->title, c.title);
        EXPECT_EQ(store.dialog()->message, c.message);
    }
    // A document whose every entry is a slot tells nothing and takes the place of the one told of.
    ASSERT_TRUE(store.loadDocument(withNullEntries({}), true, true).isSuccess());
    EXPECT_FALSE(store.dialog());
}

// The notice waits for a dialog that is up, and comes back after a request that took its place;
// closed by the user, it is gone, and a document loaded since withdraws one still waiting.
TEST_F(SampleStoreNoticesTest, NoOtherDialogHidesTheNotice) {
    const char* slotThree =
        "Slot 3 of this preset could not be read. It is empty now; the other slots are as they were saved.";
    store.dialog.set(DialogRequest::alert("Up already", "x"));
    ASSERT_TRUE(store.loadDocument(withNullEntries({2}), true, true).isSuccess());
    EXPECT_EQ(store.dialog()->title, "Up already");
    store.dialog.set(std::nullopt);
    loop.runPending();
    EXPECT_TRUE(showsNotice(slotThree)) << "after the dialog that was up";

    store.dialog.set(DialogRequest::alert("Over it", "y"));
    store.dialog.set(std::nullopt);
    loop.runPending();
    EXPECT_TRUE(showsNotice(slotThree)) << "after the request that took its place";

    // A continuation that raises a request of its own comes first.
    store.dialog.set(DialogRequest::alert("Asks again", "z"));
    store.dialog.set(std::nullopt);
    store.dialog.set(DialogRequest::alert("Follow-up", "w"));
    loop.runPending();
    EXPECT_EQ(store.dialog()->title, "Follow-up");
    store.dialog.set(std::nullopt);
    loop.runPending();
    EXPECT_TRUE(showsNotice(slotThree));

    store.dialog.set(std::nullopt);  // the user closes it
    loop.runPending();
    EXPECT_FALSE(store.dialog());

    ASSERT_TRUE(store.loadDocument(withNullEntries({2}), false, false).isSuccess());
    store.dialog.set(DialogRequest::alert("Over it", "y"));
    ASSERT_TRUE(store.loadDocument(withNullEntries({}), true, true).isSuccess());
    store.dialog.set(std::nullopt);
    loop.runPending();
    EXPECT_FALSE(store.dialog()) << "the notice of a document that was replaced came back";
}

} // namespace
} // namespace kep
