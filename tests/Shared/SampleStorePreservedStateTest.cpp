// A host document the editor cannot load stays untouched until the user replaces it.

#include <nlohmann/json.hpp>

#include "platform/Json.h"
#include "Shared/SamplePresetJson.h"
#include "SampleStoreFixture.h"

namespace kep {
namespace {

using testing::SampleStoreTestBase;

// Copies the text byte for byte, without a terminator, as a host would hand it over.
std::vector<uint8_t> preservedBytesOf(const std::string& text) { return {text.begin(), text.end()}; }

// Plays the bridge's side of a host restore: clear, load, keep the bytes on failure.
class SampleStorePreservedStateTest : public SampleStoreTestBase {
protected:
    // The documents the overwrite closure hands to the engine.
    std::vector<std::vector<uint8_t>> pushedToEngine;

    void SetUp() override {
        installHostedFakes();
        installDrumsFakes();
        // The closure pushes only when the blob is already gone, so a push shows the store cleared
        // the blob before calling it.
        store.hostedPreservedStateOverwriteConfirmed = [this] {
            calls.push_back("overwriteConfirmed");
            if (!store.hostedPreservedStateBlob()) pushedToEngine.push_back(*store.encodeDocument());
        };
    }

    // The blob is cleared before loading so an earlier failure does not linger; on failure, the
    // bytes and outcome are set before the notice so its text can follow the outcome.
    PresetLoadOutcome restore(const std::vector<uint8_t>& hostDocument) {
        store.setHostedPreservedStateBlob(std::nullopt);
        const PresetLoadOutcome outcome = store.loadDocument(hostDocument, false, false);
        if (!outcome.isSuccess()) {
            store.setHostedPreservedStateBlob(hostDocument);
            store.setHostedPreservedStateOutcome(outcome);
            store.presentPreservedStateNotice();
        }
        return outcome;
    }

    // Checks every field of the confirm dialog, not only its text.
    void expectNotice(const std::string& message) {
        ASSERT_TRUE(store.dialog());
        const DialogRequest& notice = *store.dialog();
        EXPECT_EQ(notice.kind, DialogRequest::Kind::confirm);
        EXPECT_EQ(notice.title, "Preset not loaded");
        EXPECT_EQ(notice.message, message);
        EXPECT_EQ(notice.confirmLabel, "Replace");
        EXPECT_EQ(notice.cancelLabel, "Keep");
        EXPECT_EQ(notice.placeholder, "");
        EXPECT_EQ(notice.initialText, "");
        EXPECT_TRUE(notice.prefersGlobalAccent);
        EXPECT_FALSE(notice.prefersFullscreen);
        EXPECT_FALSE(notice.promptRequiresNonEmptyInput);
        EXPECT_FALSE(notice.accentColorHexOverride);
    }

    static constexpr const char* kNewerText =
        "This project was saved with a newer version of Kep Sample and can't be loaded by this version. Its data is "
        "preserved: saving the project will keep it unchanged. Please update Kep Sample to load it.";
    static constexpr const char* kUnreadableText =
        "The preset stored in this project could not be read. Its data is preserved: saving the project will keep "
        "it unchanged. You can replace it with the current state.";
};

// A newer format or preset version gets the update text; anything unreadable gets the replace
// text.
TEST_F(SampleStorePreservedStateTest, NoticeTextFollowsWhyTheDocumentWasKept) {
    struct Case {
        std::string name;
        std::string document;
        PresetLoadOutcome outcome;
        const char* message;
    };
    // Both format_version 2 and a preset version of "v2" count as unsupported; non-JSON bytes and
    // an object of no known kind are corrupt.
    const std::vector<Case> cases{
        {"newer format", R"({"format_version":2,"kep_sample":{"slots":[]}})",
         PresetLoadOutcome::unsupportedVersion("format 2"), kNewerText},
        {"newer preset", R"({"slots":[],"version":"v2"})", PresetLoadOutcome::unsupportedVersion("v2"), kNewerText},
        {"not JSON", "\x01\x02garbage", PresetLoadOutcome::corruptData(), kUnreadableText},
        {"neither kind", R"({"hello":"world"})", PresetLoadOutcome::corruptData(), kUnreadableText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(restore(preservedBytesOf(c.document)), c.outcome);
        expectNotice(c.message);
        EXPECT_EQ(store.hostedPreservedStateOutcome(), c.outcome);
        // Held exactly as they came for "Replace"; the engine keeps what the host saves.
        ASSERT_TRUE(store.hostedPreservedStateBlob());
        EXPECT_EQ(*store.hostedPreservedStateBlob(), preservedBytesOf(c.document));
    }
}

// Keep closes the dialog without confirming; a later successful library load brings the notice
// back and leaves the host bytes as they were.
TEST_F(SampleStorePreservedStateTest, KeepLeavesTheBytesAndTheNoticeReturnsWithTheNextLoad) {
    const auto hostDocument = preservedBytesOf(R"({"format_version":2,"kep_steps":{}})");
    restore(hostDocument);
    store.dialog.set(std::nullopt);  // "Keep"
    EXPECT_TRUE(calls.end() == std::find(calls.begin(), calls.end(), "overwriteConfirmed"));

    SamplePreset library = makeDefaultSamplePreset();
    library.presetName = "From Library";
    ASSERT_EQ(store.loadDocument(encodeSamplePreset(library), true, true), PresetLoadOutcome::success());
    EXPECT_EQ(store.preset().presetName, "From Library");
    expectNotice(kNewerText);
    loop.runPending();
    EXPECT_EQ(*store.hostedPreservedStateBlob(), hostDocument);
}

// Replace drops the blob and hands the engine exactly the host snapshot of the current state; the
// typed text is ignored.
TEST_F(SampleStorePreservedStateTest, ReplaceHandsTheCurrentDocumentToTheEngine) {
    restore(preservedBytesOf("not json"));
    const DialogRequest notice = *store.dialog();
    store.dialog.set(std::nullopt);  // the dialog layer clears the request, then confirms
    calls.clear();
    notice.onConfirm("ignored text");

    EXPECT_FALSE(store.hostedPreservedStateBlob());
    EXPECT_EQ(calls, std::vector<std::string>{"overwriteConfirmed"});
    ASSERT_EQ(pushedToEngine.size(), 1u);
    EXPECT_EQ(store.hostStateSnapshot()->bytes(), pushedToEngine[0]);
    EXPECT_EQ(store.hostedPreservedStateOutcome(), PresetLoadOutcome::corruptData());  // keeps its last value

    // Once replaced, a later load shows no notice.
    ASSERT_EQ(store.loadDocument(encodeSamplePreset(makeDefaultSamplePreset()), true, true),
              PresetLoadOutcome::success());
    EXPECT_FALSE(store.dialog());
}

// A restore that succeeds after a failed one leaves no blob and no notice, and the snapshot is the
// new preset.
TEST_F(SampleStorePreservedStateTest, ASuccessfulRestoreLeavesThePreservedState) {
    restore(preservedBytesOf("[]"));
    SamplePreset good = makeDefaultSamplePreset();
    good.presetName = "Good";
    EXPECT_EQ(restore(preservedBytesOf(encodeSamplePreset(good))), PresetLoadOutcome::success());
    EXPECT_FALSE(store.hostedPreservedStateBlob());
    EXPECT_FALSE(store.dialog());
    const std::vector<uint8_t> snap = store.hostStateSnapshot()->bytes();
    EXPECT_EQ(parseSamplePreset(std::string(snap.begin(), snap.end())).presetName, "Good");
}

// Confirming after the store is destroyed must do nothing; reaching SUCCEED is the pass.
TEST_F(SampleStorePreservedStateTest, ReplaceAfterTheEditorClosedDoesNothing) {
    std::function<void(const std::string&)> confirm;
    {
        SampleStore closing(loop, &defaults);
        closing.presentPreservedStateNotice();
        confirm = closing.dialog()->onConfirm;
    }
    confirm("");
    SUCCEED();
}

} // namespace
} // namespace kep
