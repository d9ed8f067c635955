// The store's themes over a small theme library of our own: theme.json shared by two stores,
// themes chosen, applied by presets, deleted and imported (with the 20 MiB limit).

#include <nlohmann/json.hpp>

#include "SampleStoreFilesFixture.h"
#include "platform/Json.h"

namespace kep {
namespace {

namespace fs = std::filesystem;
using testing::SampleStoreFilesTestBase;

// A theme of one colour and an optional picture.
struct FakeTheme : StoreTheme {
    // themeName and themeId are optional so tests can build themes with no id, such as
    // builtInDefault and the "Loose" themes, which findInLibrary can then match only by look.
    std::optional<std::string> themeName;
    std::optional<std::string> themeId;
    bool user = false;
    int color = 0;
    std::string image;

    std::optional<std::string> name() const override { return themeName; }
    std::optional<std::string> id() const override { return themeId; }
    bool isUserTheme() const override { return user; }
    // other must be a FakeTheme, since static_cast does not check the type; every member,
    // including the user flag and picture, must match.
    bool equals(const StoreTheme& other) const override {
        const auto& o = static_cast<const FakeTheme&>(other);
        return themeName == o.themeName && themeId == o.themeId && user == o.user && color == o.color && image == o.image;
    }
    // Only colour and picture count here; name, id and user flag are ignored, so a copy read back
    // from theme.json still matches its library entry.
    bool hasSameLook(const StoreTheme& other) const override {
        const auto& o = static_cast<const FakeTheme&>(other);
        return color == o.color && image == o.image;
    }
    // An empty image string means no picture, and decodeBackgroundImage returns nullptr without
    // counting a decode.
    bool hasBackgroundImage() const override { return !image.empty(); }
    bool hasSameBackgroundImage(const StoreTheme& other) const override {
        return image == static_cast<const FakeTheme&>(other).image;
    }
    // Members go under a "theme" key and dump(2) puts a space after each colon, which is why tests
    // search theme.json for "\"color\": 1"; the id and user flag are not written.
    std::string exportJSON() const override {
        nlohmann::json theme = {{"color", color}};
        if (themeName) theme["name"] = *themeName;
        if (!image.empty()) theme["image"] = image;
        return nlohmann::json{{"theme", theme}}.dump(2);
    }
};

// The defaults give a non-user theme with no picture.
std::shared_ptr<FakeTheme> makeTheme(std::string name, std::optional<std::string> id, int color, bool user = false,
                                     std::string image = "") {
    auto theme = std::make_shared<FakeTheme>();
    theme->themeName = std::move(name);
    theme->themeId = std::move(id);
    theme->color = color;
    theme->user = user;
    theme->image = std::move(image);
    return theme;
}

class FakeThemeLibrary : public StoreThemeLibrary {
public:
    // builtIns.front() ("Default", colour 1) is the fallback; "Night" carries the picture "moon",
    // so choosing it costs one decode.
    std::vector<StoreThemeRef> builtIns{makeTheme("Default", "01.Default", 1), makeTheme("Night", "02.Night", 2, false, "moon")};
    std::vector<StoreThemeRef> users{makeTheme("Mine", "Mine", 7, true)};
    // Each decode returns a new handle holding the running count, so tests can tell a reused image
    // from a freshly decoded one.
    int decodes = 0;
    // When set, deleteUserTheme throws it before touching users or deleted.
    std::optional<platform::Error> deleteError;
    std::vector<std::string> deleted;

    // The same shared pointer comes back on every call, so tests compare the active theme against
    // builtIns.front() by identity.
    StoreThemeRef fallbackTheme() override { return builtIns.front(); }
    // A new id-less theme on every call, with the fallback's look.
    StoreThemeRef builtInDefault() override { return makeTheme("Default", std::nullopt, 1); }
    StoreThemeParseResult parse(std::string_view text, const StoreTheme& base) override {
        auto document = platform::json::parse(text);
        // Unreadable text, or a value that is neither object nor array, gets "Not valid JSON."; an
        // array passes this check and is refused by the next line with a second message.
        if (!document || !(document->is_object() || document->is_array())) throw std::runtime_error("Not valid JSON.");
        if (!document->is_object()) throw std::runtime_error("Expected a JSON object (or { \"theme\": { ... } }).");
        // Members are read from the "theme" object when that key exists, otherwise from the top
        // level, so both {"color":12} and {"theme":{"color":12}} parse.
        const nlohmann::json& members = document->contains("theme") ? document->at("theme") : *document;
        // Starting from a copy of base keeps base's colour and picture for absent keys; name and
        // id are then cleared so they come only from the text.
        auto theme = std::make_shared<FakeTheme>(static_cast<const FakeTheme&>(base));
        theme->themeName.reset();
        theme->themeId.reset();
        StoreThemeParseResult result;
        // The name is not counted as recognised, so {"name":"x","other":1} yields zero recognised
        // keys, which the import test expects to be refused as not a valid theme.
        if (auto name = platform::json::string(members, "name")) theme->themeName = name;
        if (auto color = platform::json::integer(members, "color")) {
            theme->color = static_cast<int>(*color);
            ++result.recognizedKeyCount;
        }
        if (auto image = platform::json::string(members, "image")) {
            theme->image = *image;
            ++result.recognizedKeyCount;
        }
        result.theme = theme;
        return result;
    }
    std::vector<StoreThemeRef> all() const {
        // Built-ins come first, so every lookup below prefers a built-in over a user theme with
        // the same id or look.
        std::vector<StoreThemeRef> themes = builtIns;
        themes.insert(themes.end(), users.begin(), users.end());
        return themes;
    }
    // The first pass needs both a matching id and the same look; the second takes any look match.
    // An id-less theme of colour 1 with no picture skips the first pass and finds "Default" in the
    // second.
    StoreThemeRef findInLibrary(const StoreTheme& theme) override {
        for (const auto& entry : all())
            if (theme.id() && entry->id() == theme.id() && entry->hasSameLook(theme)) return entry;
        for (const auto& entry : all())
            if (entry->hasSameLook(theme)) return entry;
        return nullptr;
    }
    // Exact id match only; an unknown id such as "no such id" gives nullptr.
    StoreThemeRef libraryTheme(std::string_view id) override {
        for (const auto& entry : all())
            if (entry->id() == id) return entry;
        return nullptr;
    }
    StoreThemeRef saveUserTheme(std::string_view, const StoreTheme& theme, const fs::path& source) override {
        auto saved = std::make_shared<FakeTheme>(static_cast<const FakeTheme&>(theme));
        // The name falls back to the file's stem, and the id is set equal to it: Ocean.json
        // holding name "Ocean" becomes a user theme with id "Ocean".
        const std::string stem = saved->themeName.value_or(source.stem().string());
        saved->themeName = stem;
        saved->themeId = stem;
        saved->user = true;
        users.push_back(saved);
        return saved;
    }
    void deleteUserTheme(const StoreTheme& theme) override {
        if (deleteError) throw platform::PlatformError(*deleteError);
        // The id (empty if none) is recorded before every user theme with that id is erased.
        deleted.push_back(theme.id().value_or(""));
        std::erase_if(users, [&](const StoreThemeRef& t) { return t->id() == theme.id(); });
    }
    StoreThemeImage decodeBackgroundImage(const StoreTheme& theme) override {
        if (!theme.hasBackgroundImage()) return nullptr;
        ++decodes;
        return std::make_shared<int>(decodes);
    }
};

// The theme must be non-null and a FakeTheme; the cast is unchecked.
const FakeTheme& fake(const StoreThemeRef& theme) { return static_cast<const FakeTheme&>(*theme); }

class SampleStoreThemesTest : public SampleStoreFilesTestBase {
protected:
    // One library shared by the fixture's store and any second store a test builds, so both see
    // the same user themes.
    std::shared_ptr<FakeThemeLibrary> library = std::make_shared<FakeThemeLibrary>();

    void SetUp() override {
        installHostedFakes();
        store.attachThemeLibrary(library);
    }

    // The theme.json under the environment root's PresetStorage folder that every store reads and
    // writes.
    fs::path themeFile() const { return env.root() / "PresetStorage" / "theme.json"; }
    // Moves the theme file's date on, as a later write by another instance would.
    void touchThemeFile(int seconds) {
        testing::setModified(themeFile(), std::chrono::system_clock::now() + std::chrono::seconds(seconds));
    }
};

TEST_F(SampleStoreThemesTest, WithoutAFileTheFallbackIsActive) {
    EXPECT_EQ(store.activeTheme().theme, library->builtIns.front());
    // No file exists yet, so there is no date to follow.
    EXPECT_FALSE(store.activeTheme().fileDate);
    EXPECT_TRUE(store.knobThemeFollowsFile());
    EXPECT_EQ(SampleStore::themeFileURL(), themeFile());
    EXPECT_FALSE(fs::exists(themeFile()));
    // The host document names the library theme on screen.
    ASSERT_TRUE(store.hostedActiveThemeLibraryID);
    EXPECT_EQ(store.hostedActiveThemeLibraryID(), "01.Default");
    const auto bytes = store.encodeDocument();
    // The encoded document carries the fallback's library id.
    EXPECT_EQ(parseSamplePreset(std::string(bytes->begin(), bytes->end())).themeId, "01.Default");
}

TEST_F(SampleStoreThemesTest, AChoiceReachesAnotherStoreThatFollowsTheFile) {
    // A second store with its own defaults but the shared library, standing in for another
    // instance.
    platform::UserDefaults otherDefaults{fs::path()};
    SampleStore other(loop, &otherDefaults);
    std::vector<SamplePreset> otherAdopted;
    other.hostedAdoptPreset = [&](const SamplePreset& p) { otherAdopted.push_back(p); };
    other.attachThemeLibrary(library);

    store.useTheme(library->builtIns[1]);
    EXPECT_TRUE(fs::exists(themeFile()));
    EXPECT_TRUE(store.activeTheme().fileDate);
    EXPECT_EQ(store.preset().themeId, "02.Night");
    // One decode, for Night's picture.
    EXPECT_EQ(library->decodes, 1);

    // The other store sees the newer file and takes over its look, date and themeId, adopting the
    // preset exactly once.
    other.reloadThemeIfFileChanged();
    EXPECT_TRUE(fake(other.activeTheme().theme).hasSameLook(*library->builtIns[1]));
    EXPECT_EQ(other.activeTheme().fileDate, SampleStore::themeFileDate());
    EXPECT_EQ(other.preset().themeId, "02.Night");
    EXPECT_EQ(otherAdopted.size(), 1u);

    // The same content written again: only the date is taken over.
    const StoreThemeImage image = other.activeTheme().image;
    touchThemeFile(5);
    other.reloadThemeIfFileChanged();
    EXPECT_EQ(other.activeTheme().fileDate, SampleStore::themeFileDate());
    EXPECT_EQ(other.activeTheme().image, image);
    EXPECT_EQ(otherAdopted.size(), 1u);
    // Still 2, one for the first store's choice and one for the other's first reload; the touch
    // brought no new decode and no adoption.
    EXPECT_EQ(library->decodes, 2);

    // A store showing a preset's theme does not follow.
    other.applyPresetTheme("01.Default");
    EXPECT_FALSE(other.knobThemeFollowsFile());
    store.useTheme(library->users[0]);
    touchThemeFile(10);
    other.reloadThemeIfFileChanged();
    // The file now holds Mine's colour 7, but the store showing a preset's theme keeps Default's
    // colour 1.
    EXPECT_EQ(fake(other.activeTheme().theme).color, 1);
}

TEST_F(SampleStoreThemesTest, ApplyingAnUnknownThemeClearsThePresetsId) {
    store.useTheme(library->builtIns[1]);
    adopted.clear();
    // The theme matches nothing in the library, so the preset loses its id and is adopted once;
    // applying the same look again adopts nothing.
    store.applyTheme(makeTheme("Loose", std::nullopt, 42), std::nullopt);
    EXPECT_FALSE(store.preset().themeId);
    EXPECT_EQ(adopted.size(), 1u);
    store.applyTheme(makeTheme("Loose", std::nullopt, 42), std::nullopt);
    EXPECT_EQ(adopted.size(), 1u);

    // A picture shared with the active theme is not decoded again.
    store.applyTheme(makeTheme("A", std::nullopt, 5, false, "sun"), std::nullopt);
    store.applyTheme(makeTheme("B", std::nullopt, 6, false, "sun"), std::nullopt);
    // Night was decode 1 and "A" decode 2; "B" reuses the "sun" picture already on screen.
    EXPECT_EQ(library->decodes, 2);
}

TEST_F(SampleStoreThemesTest, PresetThemesAndLoadedDocuments) {
    // An unknown id is ignored: the store keeps following the file and showing the fallback.
    store.applyPresetTheme("no such id");
    EXPECT_TRUE(store.knobThemeFollowsFile());
    EXPECT_EQ(store.activeTheme().theme, library->builtIns.front());

    SamplePreset p = makeDefaultSamplePreset();
    p.themeId = "Mine";
    const std::string text = encodeSamplePreset(p);
    // Loading a document naming "Mine" shows that user theme (colour 7) and stops following the
    // file.
    EXPECT_TRUE(store.loadDocument(text, false, false).isSuccess());
    EXPECT_FALSE(store.knobThemeFollowsFile());
    EXPECT_EQ(fake(store.activeTheme().theme).color, 7);
    EXPECT_EQ(store.preset().themeId, "Mine");

    // Choosing a theme follows the file again.
    store.useTheme(library->builtIns.front());
    EXPECT_TRUE(store.knobThemeFollowsFile());
    EXPECT_EQ(store.preset().themeId, "01.Default");
}

TEST_F(SampleStoreThemesTest, DeletingTheActiveUserTheme) {
    store.confirmDeleteActiveTheme();  // a built-in theme: no question
    EXPECT_FALSE(store.dialog());

    store.useTheme(library->users[0]);
    // Asking to delete clears any earlier error text.
    store.settingsThemeErrorText.set("earlier");
    store.confirmDeleteActiveTheme();
    ASSERT_TRUE(store.dialog());
    EXPECT_FALSE(store.settingsThemeErrorText());
    EXPECT_EQ(store.dialog()->kind, DialogRequest::Kind::confirm);
    EXPECT_EQ(store.dialog()->title, "Delete theme \"Mine\"?");
    EXPECT_FALSE(store.dialog()->message);
    EXPECT_EQ(store.dialog()->confirmLabel, "Delete");

    library->deleteError = platform::Error::file(512, "The theme file could not be deleted.");
    // The delete fails: its message is shown and Mine stays active.
    store.dialog()->onConfirm("");
    EXPECT_EQ(store.settingsThemeErrorText(), "The theme file could not be deleted.");
    EXPECT_EQ(fake(store.activeTheme().theme).color, 7);

    library->deleteError.reset();
    store.confirmDeleteActiveTheme();
    store.dialog()->onConfirm("");
    EXPECT_EQ(library->deleted, std::vector<std::string>{"Mine"});
    EXPECT_EQ(store.activeTheme().theme, library->builtIns.front());
    EXPECT_EQ(store.preset().themeId, "01.Default");
    // After a successful delete the store falls back to Default and writes its colour to
    // theme.json.
    EXPECT_NE(testing::readText(themeFile()).find("\"color\": 1"), std::string::npos);
}

TEST_F(SampleStoreThemesTest, ImportRules) {
    const fs::path folder = env.outside("themes");
    struct Case {
        std::string name;
        std::function<void(const fs::path&)> make;
        std::string error;
    };
    // The file starts as a valid theme and resize_file pads it with zero bytes to the given size,
    // so only the size check can explain the expected message.
    auto sized = [](uint64_t bytes) {
        return [bytes](const fs::path& file) {
            testing::writeText(file, "{\"color\":3}");
            fs::resize_file(file, bytes);
        };
    };
    // The size messages show whole mebibytes rounded down: 25000000 bytes shows as 23 MB, and
    // 21000000 shows as 20 MB even though it is over the limit. "gone" writes nothing, so its file
    // never exists.
    const std::vector<Case> cases{
        {"25000000 bytes", sized(25000000), "File is 23 MB; the limit is 20 MB."},
        {"21000000 bytes", sized(21000000), "File is 20 MB; the limit is 20 MB."},
        {"no theme key", [](const fs::path& f) { testing::writeText(f, "{\"name\":\"x\",\"other\":1}"); },
         "This file is not a valid Kep theme."},
        {"not JSON", [](const fs::path& f) { testing::writeText(f, "theme"); }, "Not valid JSON."},
        {"not UTF-8", [](const fs::path& f) { testing::writeText(f, "{\"name\":\"\xff\"}"); },
         "The selected file could not be read."},
        {"gone", [](const fs::path&) {}, "The selected file could not be read."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = folder / (c.name + ".json");
        c.make(file);
        // Raised beforehand so the test can see the import close the picker.
        store.isThemeFilePickerPresented.set(true);
        store.importThemeFile(FilePickerResult::success({file}));
        EXPECT_FALSE(store.isThemeFilePickerPresented());
        EXPECT_EQ(store.settingsThemeErrorText(), c.error);
        // Every failed case must leave the fallback active and add no user theme.
        EXPECT_EQ(store.activeTheme().theme, library->builtIns.front());
        EXPECT_EQ(library->users.size(), 1u);
    }

    // Exactly 20 MiB passes the size check (white space after the object).
    const fs::path limit = folder / "limit.json";
    testing::writeText(limit, "{\"color\":3}");
    {
        std::ofstream out(limit, std::ios::app);
        // The 11 bytes of {"color":3} plus this padding make exactly 20971520 bytes.
        out << std::string(20971520 - 11, ' ');
    }
    EXPECT_NO_THROW(store.readThemeImportFile(limit));

    // Cancelling leaves the error text; another failure replaces it.
    store.importThemeFile(FilePickerResult::failure(platform::Error::cancelled()));
    EXPECT_EQ(store.settingsThemeErrorText(), "The selected file could not be read.");
    store.importThemeFile(FilePickerResult::failure(platform::Error::file(4, "Panel failed.")));
    EXPECT_EQ(store.settingsThemeErrorText(), "Panel failed.");

    const fs::path good = folder / "Ocean.json";
    testing::writeText(good, "{\"theme\":{\"color\":9,\"name\":\"Ocean\"}}");
    // Starting from a preset's theme shows that a successful import follows the file again.
    store.applyPresetTheme("02.Night");
    store.importThemeFile(FilePickerResult::success({good}));
    EXPECT_FALSE(store.settingsThemeErrorText());
    EXPECT_TRUE(store.knobThemeFollowsFile());
    EXPECT_EQ(fake(store.activeTheme().theme).color, 9);
    EXPECT_TRUE(store.activeTheme().theme->isUserTheme());
    EXPECT_EQ(store.preset().themeId, "Ocean");
    EXPECT_EQ(store.lastChangedControlInfo()->name, "THEME");
    EXPECT_EQ(store.lastChangedControlInfo()->value, "Ocean");
    EXPECT_NE(testing::readText(themeFile()).find("\"color\": 9"), std::string::npos);
    EXPECT_EQ(store.activeTheme().fileDate, SampleStore::themeFileDate());
}

TEST_F(SampleStoreThemesTest, DamagedThemeFileGivesTheFallbackAndNoRootGivesNoFile) {
    testing::writeText(themeFile(), "{\"color\":");
    // The damaged file yields the fallback, but its date is still returned because the file
    // exists.
    auto [theme, date] = store.readThemeFile();
    EXPECT_EQ(theme, library->builtIns.front());
    EXPECT_TRUE(date);

    testing::writeText(themeFile(), "{\"theme\":{\"color\":12}}");
    EXPECT_EQ(fake(store.readThemeFile().first).color, 12);

    ::setenv("HOME", "", 1);
    ::unsetenv("XDG_DATA_HOME");
    // With HOME empty and XDG_DATA_HOME unset there is no root for theme.json, so there is neither
    // a path nor a write.
    EXPECT_FALSE(SampleStore::themeFileURL());
    EXPECT_FALSE(SampleStore::writeThemeFile("{}"));
    store.useTheme(library->builtIns[1]);  // still applied, without a date
    EXPECT_FALSE(store.activeTheme().fileDate);
    EXPECT_EQ(store.preset().themeId, "02.Night");
    // With no file to read, a reload leaves the applied theme id in place.
    store.reloadThemeIfFileChanged();
    EXPECT_EQ(store.preset().themeId, "02.Night");
}

} // namespace
} // namespace kep
