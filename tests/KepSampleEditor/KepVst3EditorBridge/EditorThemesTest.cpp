// One theme for the whole editor, kept by the sampler store: the logo menu's choice survives
// closing the editor, another open instance follows it, and a project naming a theme that is
// gone falls back to the default. Each through the editor the plug-in opens.

#include "EditorWindowFixture.h"
#include "KepSampleEditor/Theme/KepKnobTheme.h"
#include "KepSampleEditor/Theme/KepStoreTheme.h"
#include "platform/BundleResources.h"
#include "Shared/SamplePresetJson.h"
#include "Shared/SampleStore/PresetDocument.h"

namespace kep::testing {
namespace {

namespace fs = std::filesystem;

class EditorThemes : public EditorWindowTest {
protected:
    void SetUp() override {
        EditorWindowTest::SetUp();
        // Two built-in themes: the default first, then one with another background.
        platform::setBundleResourcesFolderForTesting(outside("Resources"));
        KepKnobTheme::resetLibraryCachesForTesting();
        writeAll(outside("Resources/01.Default.json"), KepKnobTheme::exportJSON(KepKnobTheme::builtInDefault()));
        writeAll(outside("Resources/02.Studio.json"), "{\"theme\": {\"bg\": \"#223344\"}}");
    }
    void TearDown() override {
        EditorWindowTest::TearDown();
        KepKnobTheme::resetLibraryCachesForTesting();
        platform::setBundleResourcesFolderForTesting({});
    }

    static const KepKnobTheme& active(EditorInstance& instance) {
        return KepStoreTheme::knobTheme(instance.store().activeTheme().theme);
    }
    static ui::Color background(EditorInstance& instance) { return instance.root().backgroundColor(); }
    // The theme id of the sampler preset in the document the instance saves.
    static std::optional<std::string> savedThemeId(EditorInstance& instance) {
        const std::string blob = savedBlob(instance);
        const auto sampler = extractPresetMember("kep_sample", blob);
        if (!sampler) return std::nullopt;
        return parseSamplePreset(*sampler).themeId;
    }
    void chooseInLogoMenu(EditorInstance& instance, const std::string& theme) {
        click(instance, "logo");
        ASSERT_TRUE(instance.store().dropdown());
        click(instance, theme);
    }

    const ui::Color defaultBackground = KepKnobTheme::builtInDefault().color(KepThemeColor::bg);
    const ui::Color studioBackground = ui::Color::fromRGBA32(0x223344FF);
};

TEST_F(EditorThemes, TheLogoMenusChoiceIsThereWhenTheEditorOpensAgain) {
    EditorInstance& instance = openInstance();
    EXPECT_EQ(active(instance).id, "01.Default");
    EXPECT_EQ(background(instance), defaultBackground);

    chooseInLogoMenu(instance, "Studio");
    EXPECT_FALSE(instance.store().dropdown());
    EXPECT_EQ(active(instance).id, "02.Studio");
    EXPECT_EQ(background(instance), studioBackground);
    EXPECT_EQ(instance.store().preset().themeId, "02.Studio");
    // Kept for every instance in the theme file, and in the project.
    EXPECT_TRUE(KepKnobTheme::parse(readAll(themeFile()), KepKnobTheme::builtInDefault())
                    .theme.hasSameLook(*KepKnobTheme::libraryTheme("02.Studio")));
    EXPECT_EQ(savedThemeId(instance), "02.Studio");

    closeEditor(instance);
    EXPECT_EQ(savedThemeId(instance), "02.Studio");
    openEditor(instance);
    EXPECT_EQ(active(instance).id, "02.Studio");
    EXPECT_EQ(background(instance), studioBackground);
    snapshot(instance, "editor-reopened-with-chosen-theme");

    // The menu marks the theme on screen.
    click(instance, "logo");
    const auto& items = instance.store().dropdown()->items;
    const auto studio = std::find_if(items.begin(), items.end(), [](const DropdownItem& i) { return i.label == "Studio"; });
    ASSERT_NE(studio, items.end());
    EXPECT_TRUE(studio->active);

    // A new instance starts with the user's last choice.
    EditorInstance& fresh = openInstance();
    EXPECT_EQ(active(fresh).id, "02.Studio");
    EXPECT_EQ(background(fresh), studioBackground);
}

TEST_F(EditorThemes, AnotherOpenInstanceFollowsWithinOnePoll) {
    EditorInstance& first = openInstance();
    EditorInstance& second = openInstance();
    ASSERT_EQ(active(second).id, "01.Default");

    chooseInLogoMenu(first, "Studio");
    EXPECT_EQ(background(first), studioBackground);
    EXPECT_EQ(background(second), defaultBackground) << "not before its next poll";

    loop.advance(vst3::KepVst3EditorHolder::kPollInterval);
    settle();
    EXPECT_EQ(active(second).id, "02.Studio");
    EXPECT_EQ(background(second), studioBackground);
    EXPECT_EQ(savedThemeId(second), "02.Studio");

    // And back: the first follows the second the same way.
    chooseInLogoMenu(second, "Default");
    loop.advance(vst3::KepVst3EditorHolder::kPollInterval);
    settle();
    EXPECT_EQ(active(first).id, "01.Default");
    EXPECT_EQ(background(first), defaultBackground);
}

TEST_F(EditorThemes, AProjectNamingADeletedThemeFallsBackToTheDefault) {
    KepKnobTheme mine = KepKnobTheme::builtInDefault();
    mine.name = "Mine";
    mine.colors[KepThemeColor::bg] = 0x553311FF;
    const KepKnobTheme saved = KepKnobTheme::saveUserTheme(KepKnobTheme::exportJSON(mine), mine, outside("Mine.json"));
    SamplePreset preset = makeDefaultSamplePreset();
    preset.themeId = saved.id;
    const std::string project = encodeSamplePreset(preset);

    // While the theme exists, the project brings it.
    EditorInstance& instance = openInstance(false);
    restoreState(instance, project);
    openEditor(instance);
    EXPECT_EQ(active(instance).name, "Mine");
    EXPECT_EQ(background(instance), ui::Color::fromRGBA32(0x553311FF));
    closeInstance(instance);

    // Deleted since: the same project opens with the default, and says so when saved again.
    fs::remove(themes() / (*saved.id + ".json"));
    EditorInstance& later = openInstance(false);
    restoreState(later, project);
    openEditor(later);
    EXPECT_EQ(active(later).id, "01.Default");
    EXPECT_EQ(background(later), defaultBackground);
    EXPECT_EQ(savedThemeId(later), "01.Default");
}

} // namespace
} // namespace kep::testing
