// The sequencer's user preferences: defaults, the stored record read back, the width rule, records
// of the wrong kind, and when they are written.

#include "SequencerStoreTestSupport.h"

#include "Shared/Sequencer/Skin.h"
#include "platform/StorageFolders.h"

#include <nlohmann/json.hpp>

#include <filesystem>

namespace kep::testing {
namespace {

using nlohmann::json;
// The value the tests expect both for the default skin's first track accent and for the default
// shared colour. WidthRule checks that these two agree, and each store test then expects every
// track's accent to equal it.
constexpr int64_t kPaletteFirst = 0x5394A7;

// Fixture helpers work on the fixture's defaults under the store's preferences key. storeRecord
// must run before makeStore so that the new store reads the record. stored() returns nullopt while
// nothing has been written.
class PreferencesTest : public StoreTest {
protected:
    void storeRecord(const json& record) { defaults.setValue(SequencerStore::kUserPreferencesKey, record); }
    std::optional<json> stored() { return defaults.value(SequencerStore::kUserPreferencesKey); }
    // Checks every track of the current preset against one colour and pair of CC values; a preset
    // with no tracks passes without checking anything.
    void expectTracks(int64_t color, int64_t ccA, int64_t ccB)
    {
        for (const Track& track : store->preset().tracks) {
            EXPECT_EQ(track.accentColorHex, color);
            EXPECT_EQ(track.ccA, ccA);
            EXPECT_EQ(track.ccB, ccB);
        }
    }
    SequencerStore& s() { return *store; }
};

TEST(SequencerUserPreferences, WidthRule)
{
    // The pairs trace the rule: clamp to 1000..2000 and round to the nearest multiple of 50. For
    // example, 1520 goes to 1500 and 1975 goes to 2000, while the tie 1025 rounds up to 1050 and
    // 1024 goes down to 1000. The int64 extremes must clamp rather than overflow.
    const std::vector<std::pair<int64_t, int64_t>> cases{{1024, 1000}, {1025, 1050}, {1975, 2000}, {1520, 1500},
                                                         {999, 1000},  {-5, 1000},   {5000, 2000}, {2000, 2000},
                                                         {INT64_MIN, 1000}, {INT64_MAX, 2000}};
    for (const auto& [width, expected] : cases)
        EXPECT_EQ(UserPreferences::normalizedUIMaxWidth(width), expected) << width;
    EXPECT_EQ(UserPreferences::defaultSharedColorHex(), Skin::defaultSkin().trackAccents.front());
    EXPECT_EQ(UserPreferences::defaultSharedColorHex(), kPaletteFirst);
}

TEST(SequencerUserPreferences, RecordsOfTheWrongKindAreUnreadable)
{
    // Missing or null keys and unknown keys still read. A value of the wrong JSON type makes the
    // whole record unreadable: a number for a bool, a string or a fraction for a number, an array,
    // or an integer beyond int64. A top level that is not an object is also unreadable.
    const std::vector<std::pair<std::string, bool>> cases{
        {R"({})", true},
        {R"({"is_performance_dialog_pinned":null,"drums_shared_cc_a":null})", true},
        {R"({"is_performance_dialog_pinned":1})", false},
        {R"({"is_performance_dialog_pinned":"true"})", false},
        {R"({"drums_shared_cc_a":"74"})", false},
        {R"({"drums_shared_cc_b":75.5})", false},
        {R"({"drums_shared_color_hex":true})", false},
        {R"({"drums_ui_max_width":[1500]})", false},
        {R"({"drums_ui_max_width":18446744073709551615})", false},
        {R"({"unknown":"kept aside"})", true},
        {R"([])", false},
        {R"("text")", false},
    };
    for (const auto& [text, readable] : cases)
        EXPECT_EQ(UserPreferences::fromJson(json::parse(text)).has_value(), readable) << text;

    // A record survives toJson then fromJson unchanged, and the field order here is the order
    // toJson writes the five keys.
    const UserPreferences record{true, 0x123456, 10, 20, 1300};
    EXPECT_EQ(UserPreferences::fromJson(record.toJson()), record);
    EXPECT_EQ(record.toJson(), json::parse(R"({"is_performance_dialog_pinned":true,"drums_shared_color_hex":1193046,
        "drums_shared_cc_a":10,"drums_shared_cc_b":20,"drums_ui_max_width":1300})"));
}

TEST_F(PreferencesTest, NothingStoredGivesTheDefaults)
{
    Preset document = documentWithTracks(3);
    // Per-track values set in the document are overridden on construction: every track still reads
    // the default colour and CCs 74 and 75.
    document.tracks[1].accentColorHex = 0x112233;
    document.tracks[2].ccA = 3;
    makeStore(document);
    EXPECT_FALSE(s().pinPerformanceDialog());
    EXPECT_EQ(s().drumsUIMaxContentWidth(), 2000);
    expectTracks(kPaletteFirst, 74, 75);
    EXPECT_EQ(stored(), std::nullopt); // nothing written
}

TEST_F(PreferencesTest, StoredRecordsAreApplied)
{
    struct Case {
        json record;
        bool pinned;
        int64_t ccA;
        int64_t ccB;
        bool writtenBack;
    };
    // Columns are the stored record, the expected pin and the two shared CCs, and whether the
    // store rewrites the record. Out-of-range CCs clamp (200 to 127, -5 to 0) without a rewrite.
    // Of these cases, only the stored width of 1520 triggers a rewrite. A wrong-typed field
    // discards the whole record, so its pin of true is ignored.
    const std::vector<Case> cases{
        {json{{"is_performance_dialog_pinned", true}}, true, 74, 75, false},
        {json{{"drums_shared_cc_a", 200}, {"drums_shared_cc_b", -5}}, false, 127, 0, false},
        {json{{"drums_shared_color_hex", 0xFF0000}, {"drums_shared_cc_a", 11}}, false, 11, 75, false},
        {json{{"drums_ui_max_width", 2000}, {"is_performance_dialog_pinned", true}}, true, 74, 75, false},
        {json{{"drums_ui_max_width", 1520}, {"drums_shared_cc_b", 9}}, false, 74, 9, true},
        {json{{"drums_shared_cc_a", "text"}, {"is_performance_dialog_pinned", true}}, false, 74, 75, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record.dump());
        storeRecord(c.record);
        // Each iteration replaces the record and builds a fresh store, so no case inherits the
        // previous store's state.
        makeStore();
        EXPECT_EQ(s().pinPerformanceDialog(), c.pinned);
        // The width the store reports stays 2000 whatever width each case stores.
        EXPECT_EQ(s().drumsUIMaxContentWidth(), 2000);
        expectTracks(kPaletteFirst, c.ccA, c.ccB); // the stored colour is never applied
        if (c.writtenBack) {
            // The rewrite carries the store's own values, the default colour and width 2000, not
            // the stored ones.
            EXPECT_EQ(stored(), (UserPreferences{c.pinned, kPaletteFirst, c.ccA, c.ccB, 2000}.toJson()));
        } else {
            EXPECT_EQ(stored(), c.record);
        }
    }
}

TEST_F(PreferencesTest, RoundTripAndReloadOnAdoption)
{
    makeStore();
    // Saving a record and then adopting a new document applies the saved pin and CCs to the
    // adopted tracks. The saved colour 0x010203 is not applied.
    s().saveUserPreferences(UserPreferences{true, 0x010203, 21, 22, 2000});
    s().replaceDocument(documentWithTracks(4), true, false, "Replace preset");
    EXPECT_TRUE(s().pinPerformanceDialog());
    expectTracks(kPaletteFirst, 21, 22);
    // The undo snapshot keeps the document as adopted, before the shared values.
    EXPECT_EQ(s().history().snapshots[0].tracks[0].ccA, 1);

    s().saveUserPreferences();
    // Saving with no argument writes the store's current state, so the colour comes out as the
    // default rather than the one saved earlier.
    EXPECT_EQ(stored(), (UserPreferences{true, kPaletteFirst, 21, 22, 2000}.toJson()));
    makeStore();
    EXPECT_TRUE(s().pinPerformanceDialog());
    expectTracks(kPaletteFirst, 21, 22);

    // Without tracks the shared numbers read back as 1 and 2.
    makeStore(documentWithTracks(0));
    s().saveUserPreferences();
    EXPECT_EQ(stored(), (UserPreferences{true, kPaletteFirst, 1, 2, 2000}.toJson()));
}

// A pin change is written only when the value actually changes. Unpinning also closes an open
// performance modal and any dropdown.
TEST_F(PreferencesTest, PinningThePerformanceDialog)
{
    makeStore();
    s().setPerformanceDialogPinned(true);
    ASSERT_TRUE(stored());
    EXPECT_EQ((*stored())["is_performance_dialog_pinned"], true);
    defaults.removeValue(SequencerStore::kUserPreferencesKey);
    s().setPerformanceDialogPinned(true); // unchanged: not written again
    EXPECT_EQ(stored(), std::nullopt);

    s().activeModal.set(KepModal::performance);
    s().dropdown.set(StepsDropdownRequest{});
    s().setPerformanceDialogPinned(false);
    EXPECT_FALSE(s().pinPerformanceDialog());
    EXPECT_EQ(s().activeModal(), std::nullopt);
    EXPECT_EQ(s().dropdown(), std::nullopt);
    EXPECT_EQ((*stored())["is_performance_dialog_pinned"], false);

    defaults.removeValue(SequencerStore::kUserPreferencesKey);
    // With forcePinnedPerformanceDialog set, unpinning does nothing: the dialog stays pinned, the
    // modal stays open and no record is written.
    s().forcePinnedPerformanceDialog = true;
    s().activeModal.set(KepModal::performance);
    s().setPerformanceDialogPinned(false);
    EXPECT_TRUE(s().pinPerformanceDialog());
    EXPECT_EQ(s().activeModal(), KepModal::performance);
    EXPECT_EQ(stored(), std::nullopt);
}

TEST_F(PreferencesTest, TheDefaultsFileHoldsTheRecord)
{
    auto folder = platform::makeTemporaryFolder("kep-sequencer-preferences-");
    ASSERT_TRUE(folder);
    {
        platform::UserDefaults file(*folder / "defaults.json");
        SequencerStore first(loop, documentWithTracks(1), &file, SequencerPresetFiles(std::nullopt));
        first.setPerformanceDialogPinned(true);
    }
    platform::UserDefaults reopened(*folder / "defaults.json");
    SequencerStore second(loop, documentWithTracks(1), &reopened, SequencerPresetFiles(std::nullopt));
    EXPECT_TRUE(second.pinPerformanceDialog());
    std::error_code error;
    // Removing the folder with an error_code reports failure through the code instead of throwing.
    std::filesystem::remove_all(*folder, error);
}

} // namespace
} // namespace kep::testing
