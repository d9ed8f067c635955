// The drawn editor's theme library, the stored choice, the theme menu and each editor's palette.
#include <gtest/gtest.h>

#include <cairo.h>

#include <filesystem>
#include <fstream>

#include "FilesTestSupport.h"
#include "WinuiTestSupport.h"
#include "platform/ManualRunLoop.h"
#include "ui/ScriptedFileChooser.h"
#include "vst3/winui/Theme/EditorThemes.h"
#include "vst3/winui/Theme/ThemeJson.h"
#include "vst3/winui/Theme/ThemeLibrary.h"
#include "vst3/winui/Theme/ThemePalette.h"

namespace kep::vst3::winui {
namespace {

namespace fs = std::filesystem;
using test::FakeDialogs;
using test::FakeDropdown;
using test::readTextFile;
using test::writeTextFile;

// A default record with only the bg palette entry changed. The value is packed as 0xRRGGBBAA.
ThemeRecord themeWithBackground(uint32_t bg) {
    ThemeRecord theme;
    theme.palette[static_cast<size_t>(PaletteKey::bg)] = bg;
    return theme;
}

// The name defaults to empty so it is left out of the file, and listings then fall back to the
// file stem.
std::string themeText(uint32_t bg, const std::string& name = "") {
    ThemeRecord theme = themeWithBackground(bg);
    theme.name = name;
    return writeThemeJson(theme);
}

// Encodes a blank ARGB32 surface of the requested size as PNG bytes through Cairo's stream writer,
// so tests can make images of exact dimensions.
std::vector<uint8_t> pngOfSize(int width, int height) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    std::vector<uint8_t> bytes;
    cairo_surface_write_to_png_stream(
        surface,
        [](void* closure, const unsigned char* data, unsigned int length) {
            // Cairo passes the closure back as void*, and each chunk of encoded data is appended
            // to the byte vector.
            auto* out = static_cast<std::vector<uint8_t>*>(closure);
            out->insert(out->end(), data, data + length);
            return CAIRO_STATUS_SUCCESS;
        },
        &bytes);
    cairo_surface_destroy(surface);
    return bytes;
}

// An editor's theme state with recording stand-ins for its views.
struct ThemeEditor {
    platform::ManualRunLoop loop;
    ui::ScriptedFileChooser chooser{loop};
    FakeDialogs dialogs;
    FakeDropdown menu;
    int settingsSyncs = 0;
    int installs = 0;
    std::vector<std::pair<std::string, std::string>> labels;
    std::optional<ui::Color> frameBackground;
    int idChanges = 0;
    // In order, the host callbacks are: two predicates that always return true, a frame background
    // setter, an install counter, a settings-sync counter, a label recorder and an id-change
    // counter. Tests read these fields to see what EditorThemes asked of its editor.
    EditorThemes themes{EditorThemesHost{
                            [] { return true; },
                            [] { return true; },
                            [this](const ui::Color& c) { frameBackground = c; },
                            [this] { ++installs; },
                            [this] { ++settingsSyncs; },
                            [this](std::string_view n, std::string_view v) { labels.emplace_back(n, v); },
                            [this] { ++idChanges; },
                        },
                        &dialogs, &menu, &chooser};
};

TEST(ThemePalette, BuiltFromTheTheme) {
    const ThemePalette& palette = defaultThemePalette();
    EXPECT_EQ(palette.colors[0], ui::Color::fromBytes(0x10, 0x11, 0x13));
    EXPECT_TRUE(palette.color(PaletteKey::topbarBg).isClear());
    EXPECT_EQ(palette.topbarButtonRadius, 2.0);
    EXPECT_FALSE(palette.hasBackgroundImage);
    EXPECT_EQ(palette.knobRing(ThemeKnob::input), ui::Color::fromBytes(0xE0, 0xA1, 0x5E));
    EXPECT_EQ(palette.knobDial(ThemeKnob::input), ui::Color::fromBytes(0x10, 0x10, 0x12));
    EXPECT_EQ(palette.knobRing(ThemeKnob::level), ui::Color::fromBytes(0xBC, 0xB6, 0xA3));
    // After the palette entries, colors continues with knob colours: index 97 is the input knob's
    // ring and 128 is the level knob's dial.
    EXPECT_EQ(palette.colors[97], palette.knobRing(ThemeKnob::input));
    EXPECT_EQ(palette.colors[128], palette.knobDial(ThemeKnob::level));

    ThemeRecord theme = themeWithBackground(0x11223344);
    theme.knobPairs[0] = 0;    // below the pairs: the first
    theme.knobPairs[1] = 11;   // above: the last
    theme.colors[9] = 0xFF123456;  // the top byte is ignored
    theme.topbarButtonRadius = 5;
    theme.backgroundImage = ThemeImage{{1}, "image/png"};
    // knobPairs[0] (input) is clamped from 0 to pair 1, whose ring matches the default's E0A15E.
    const ThemePalette built = buildThemePalette(theme);
    // The RGBA byte 0x44 becomes the colour's alpha fraction, 0x44/255.
    EXPECT_EQ(built.colors[0], ui::Color::fromBytes(0x11, 0x22, 0x33, 0x44 / 255.0));
    EXPECT_EQ(built.knobRing(ThemeKnob::input), ui::Color::fromBytes(0xE0, 0xA1, 0x5E));
    // knobPairs[1] (monitor) is clamped from 11 to the last pair, whose ring is colors[9] with its
    // top byte dropped, giving 0x123456.
    EXPECT_EQ(built.knobRing(ThemeKnob::monitor), ui::Color::fromBytes(0x12, 0x34, 0x56));
    EXPECT_EQ(built.topbarButtonRadius, 5);
    EXPECT_TRUE(built.hasBackgroundImage);
}

TEST(ThemePalette, EachEditorDrawsWithItsOwnTheme) {
    test::ScopedStorageHome home;
    ThemeEditor first, second;
    // Two editors in one process. Applying a theme in the first changes only its own palette, and
    // publishing the second's palette does not carry the first's over.
    EXPECT_EQ(first.themes.palette(), defaultThemePalette());
    first.themes.currentTheme = themeWithBackground(0x223344FF);
    first.themes.ApplyTheme(false);
    second.themes.PublishPalette();
    EXPECT_EQ(first.themes.palette().color(PaletteKey::bg), ui::Color::fromRGB24(0x223344));
    EXPECT_EQ(second.themes.palette(), defaultThemePalette());
    // ApplyTheme also sets the frame background from bg and asks the host to install once.
    EXPECT_EQ(first.frameBackground, ui::Color::fromRGB24(0x223344));
    EXPECT_EQ(first.installs, 1);
}

TEST(ThemeLibrary, ListsUserThemesByStem) {
    test::ScopedStorageHome home;
    // The themes folder does not exist until the first listing creates it.
    EXPECT_FALSE(fs::exists(themesFolderPath()));
    ASSERT_EQ(allThemes().size(), 1u);
    EXPECT_TRUE(fs::is_directory(themesFolderPath()));  // made by the first listing

    // Only regular files ending in lowercase .json whose content reads as a theme are listed.
    // notes.json has no theme key, broken.json doesn't parse, and Upper.JSON, readme.txt and the
    // folder named folder.json are skipped.
    const fs::path folder = themesFolderPath();
    writeTextFile(folder / "02.Blue.json", themeText(0x0000FFFF, "Inside name"));
    writeTextFile(folder / "01.Red.json", themeText(0xFF0000FF));
    writeTextFile(folder / "notes.json", "{\"notes\": \"not a theme\"}");
    writeTextFile(folder / "broken.json", "{");
    writeTextFile(folder / "Upper.JSON", themeText(0x00FF00FF));
    writeTextFile(folder / "readme.txt", themeText(0x00FF00FF));
    fs::create_directories(folder / "folder.json");

    // Default comes first, then user themes sorted by stem. Each is named by its stem with the
    // numeric prefix stripped, even when the file has its own name inside ("Inside name"). The
    // library id is the full stem.
    const auto themes = allThemes();
    ASSERT_EQ(themes.size(), 3u);
    EXPECT_EQ(themes[0].name, "Default");
    EXPECT_FALSE(themes[0].isUserTheme);
    EXPECT_EQ(themes[1].name, "Red");
    EXPECT_EQ(themes[1].library_id, "01.Red");
    EXPECT_EQ(themes[2].name, "Blue");
    EXPECT_EQ(themes[2].library_id, "02.Blue");
    EXPECT_TRUE(themes[2].isUserTheme);
    EXPECT_EQ(findThemeByLibraryId("02.Blue")->rgba(PaletteKey::bg), 0x0000FFFFu);
    EXPECT_FALSE(findThemeByLibraryId(""));
    EXPECT_FALSE(findThemeByLibraryId("03.Green"));

    // Equal looks: the same id wins, otherwise the first with that look.
    writeTextFile(folder / "03.Red again.json", themeText(0xFF0000FF));
    // The same-looking file written just above is matched by id first. Without an id match, the
    // first listed theme with that look (01.Red) is returned, and a look with no file finds
    // nothing.
    ThemeRecord red = themeWithBackground(0xFF0000FF);
    red.library_id = "03.Red again";
    EXPECT_EQ(findInstalledTheme(red)->library_id, "03.Red again");
    red.library_id = "elsewhere";
    EXPECT_EQ(findInstalledTheme(red)->library_id, "01.Red");
    EXPECT_FALSE(findInstalledTheme(themeWithBackground(0x123456FF)));
}

TEST(ThemeLibrary, WithoutStorageThereIsOnlyTheBuiltInTheme) {
    // With no home or data folder the themes folder path is empty and only the built-in theme
    // lists. Saving the choice fails, loading gives the default record, and adding to the library
    // reports "No storage folder.".
    test::ScopedEnv noHome("HOME", std::nullopt);
    test::ScopedEnv noData("XDG_DATA_HOME", std::nullopt);
    EXPECT_TRUE(themesFolderPath().empty());
    EXPECT_EQ(allThemes().size(), 1u);
    EXPECT_FALSE(saveSelectedTheme(ThemeRecord{}));
    EXPECT_EQ(loadSelectedTheme(), ThemeRecord{});
    const auto saved = saveThemeToLibrary("{}", ThemeRecord{}, "/x/y.json");
    EXPECT_FALSE(saved.ok);
    EXPECT_EQ(saved.error, "No storage folder.");
}

TEST(EditorThemes, MenuChecksTheInstalledThemeOrShowsCustom) {
    test::ScopedStorageHome home;
    ThemeEditor editor;
    // With only the built-in theme the menu has one checked item and no swatch. The menu is 200
    // wide with one column, uses theme colours for the highlight, and opens at the passed
    // rectangle.
    editor.themes.ShowThemeMenu({10, 20, 30, 40});
    EXPECT_EQ(editor.menu.labels(), std::vector<std::string>{"Default"});
    EXPECT_TRUE(editor.menu.items[0].checked);
    EXPECT_FALSE(editor.menu.items[0].swatch);
    EXPECT_EQ(editor.menu.items[0].swatchColour, ui::Color::fromRGBA32(0x1C1C20FF));
    EXPECT_EQ(editor.menu.options.width, 200);
    EXPECT_EQ(editor.menu.options.columns, 1);
    EXPECT_EQ(editor.menu.options.highlight, ui::Color::fromRGBA32(0xBCB6A3FF));
    EXPECT_EQ(editor.menu.options.highlightedText, ui::Color::fromRGBA32(0x111111FF));
    EXPECT_EQ(editor.menu.anchor, (ui::Rect{10, 20, 30, 40}));

    writeTextFile(themesFolderPath() / "01.Red.json", themeText(0xFF0000FF));
    ThemeRecord unnamed = themeWithBackground(0x00FF00FF);
    writeTextFile(themesFolderPath() / "00.json", writeThemeJson(unnamed));
    editor.themes.ShowThemeMenu({});
    // The unnamed 00.json is labelled by its stem. "00" has no dot, so nothing is stripped, and it
    // sorts before 01.Red.
    EXPECT_EQ(editor.menu.labels(), (std::vector<std::string>{"Default", "00", "Red"}));

    // The index counts menu items, so 2 is Red after Default and 00. Choosing stores the
    // selection, shows a THEME label, flags a rebuild and reports one id change.
    editor.menu.onChoose(2);
    EXPECT_EQ(editor.themes.currentTheme.library_id, "01.Red");
    EXPECT_EQ(editor.themes.CurrentThemeLibraryId(), "01.Red");
    EXPECT_EQ(editor.idChanges, 1);
    EXPECT_EQ(loadSelectedTheme().rgba(PaletteKey::bg), 0xFF0000FFu);
    EXPECT_EQ(editor.labels.back(), (std::pair<std::string, std::string>{"THEME", "Red"}));
    EXPECT_TRUE(editor.themes.themeRebuildPending);
    editor.menu.onChoose(7);  // beyond the themes: nothing
    EXPECT_EQ(editor.themes.currentTheme.library_id, "01.Red");

    // Any change to the look breaks the match with the installed Red. The menu then adds a
    // disabled, checked Custom item, unchecks the rest, and delete asks no question.
    editor.themes.currentTheme.palette[5] = 0x01020304;  // edited, unsaved
    editor.themes.ShowThemeMenu({});
    ASSERT_EQ(editor.menu.items.size(), 4u);
    EXPECT_EQ(editor.menu.items[3].label, "Custom");
    EXPECT_TRUE(editor.menu.items[3].checked);
    EXPECT_FALSE(editor.menu.items[3].enabled);
    for (size_t i = 0; i < 3; ++i) EXPECT_FALSE(editor.menu.items[i].checked);
    EXPECT_EQ(editor.themes.settingsThemeInfo().displayName, "Custom");
    editor.themes.RequestDeleteTheme();
    EXPECT_TRUE(editor.dialogs.requests.empty());
}

TEST(EditorThemes, AddingThemeFiles) {
    test::ScopedStorageHome home;
    ThemeEditor editor;
    const fs::path sources = home.home() / "sources";
    struct Case {
        const char* file;
        std::string text;
        std::string message;
    };
    const Case refused[] = {
        {"broken.json", "{\"bg\": ", "Not valid JSON."},
        {"list.json", "[1, 2]", "Not valid JSON."},
        {"notes.json", "{\"notes\": 1}", "This file is not a valid Kep theme."},
    };
    // Each refusal sets themeMessage and adds nothing to the library, which still holds only
    // Default, as the check after the unreadable cases shows.
    for (const Case& c : refused) {
        writeTextFile(sources / c.file, c.text);
        editor.themes.AddThemeFile(sources / c.file);
        EXPECT_EQ(editor.themes.themeMessage, c.message) << c.file;
    }
    // A missing file and a folder both give the read failure message.
    editor.themes.AddThemeFile(sources / "missing.json");
    EXPECT_EQ(editor.themes.themeMessage, "The selected file could not be read.");
    editor.themes.AddThemeFile(sources);
    EXPECT_EQ(editor.themes.themeMessage, "The selected file could not be read.");
    EXPECT_EQ(allThemes().size(), 1u);

    // A name with characters files cannot carry.
    const std::string named = themeText(0x102030FF, "My/Theme?");
    // The inner name is sanitised to MyTheme, which becomes the file stem, the name and the
    // library id, while the file's text is copied without change.
    writeTextFile(sources / "whatever.json", named);
    editor.themes.AddThemeFile(sources / "whatever.json");
    EXPECT_EQ(editor.themes.themeMessage, "");
    EXPECT_EQ(readTextFile(themesFolderPath() / "MyTheme.json"), named);  // stored unchanged
    EXPECT_EQ(editor.themes.currentTheme.name, "MyTheme");
    EXPECT_EQ(editor.themes.currentTheme.library_id, "MyTheme");
    EXPECT_TRUE(editor.themes.currentTheme.isUserTheme);
    // Adding also writes the selected-theme file, and it parses back to the current theme with its
    // library id.
    const auto stored = parseThemeJson(readTextFile(selectedThemeFilePath()), ThemeRecord{});
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->theme, editor.themes.currentTheme);
    EXPECT_EQ(stored->theme.library_id, "MyTheme");

    // No name: the source file's stem.
    writeTextFile(sources / "Sunset.json", themeText(0x405060FF));
    editor.themes.AddThemeFile(sources / "Sunset.json");
    EXPECT_TRUE(fs::exists(themesFolderPath() / "Sunset.json"));
    // The info holds the display name, the user-theme flag and the message, which is empty after a
    // successful add.
    EXPECT_EQ(editor.themes.settingsThemeInfo(), (SettingsThemeInfo{"Sunset", true, ""}));
}

TEST(EditorThemes, TwentyMegabytesIsTheLimit) {
    test::ScopedStorageHome home;
    ThemeEditor editor;
    const fs::path sources = home.home() / "sources";
    std::string text = themeText(0x102030FF);
    // kMaxThemeFileBytes itself is accepted.
    text.resize(kMaxThemeFileBytes, ' ');  // white space after the object is still JSON
    writeTextFile(sources / "Exact.json", text);
    editor.themes.AddThemeFile(sources / "Exact.json");
    EXPECT_EQ(editor.themes.themeMessage, "");
    EXPECT_EQ(editor.themes.currentTheme.library_id, "Exact");

    // One byte over is refused. The size is shown in whole megabytes, so it still reads 20.
    text.push_back(' ');
    writeTextFile(sources / "Over.json", text);
    editor.themes.AddThemeFile(sources / "Over.json");
    EXPECT_EQ(editor.themes.themeMessage, "File is 20 MB; the limit is 20 MB.");
    EXPECT_FALSE(fs::exists(themesFolderPath() / "Over.json"));

    // A sparse file of 3 GB is refused by its size alone.
    {
        std::ofstream sparse(sources / "Huge.json", std::ios::binary);
    }
    // 3 << 30 bytes divided by 2^20 gives the 3072 in the message, so MB there means 1,048,576
    // bytes.
    fs::resize_file(sources / "Huge.json", 3ull << 30);
    editor.themes.AddThemeFile(sources / "Huge.json");
    EXPECT_EQ(editor.themes.themeMessage, "File is 3072 MB; the limit is 20 MB.");
}

TEST(EditorThemes, AddThroughTheChooser) {
    test::ScopedStorageHome home;
    ThemeEditor editor;
    editor.themes.themeMessage = "old";
    // The cancel answer is queued before the request. AddThemeFromFile clears the old message
    // straight away, but the result only arrives when the loop's pending work runs.
    editor.chooser.answerCancelled();
    editor.themes.AddThemeFromFile();
    ASSERT_EQ(editor.chooser.requests().size(), 1u);
    const auto& request = editor.chooser.requests()[0];
    EXPECT_EQ(request.title, "Add theme");
    EXPECT_EQ(request.mode, ui::FileChooserRequest::Mode::openFile);
    ASSERT_EQ(request.filters.size(), 1u);
    EXPECT_EQ(request.filters[0].name, "Kep Sample Theme");
    EXPECT_EQ(request.filters[0].patterns, std::vector<std::string>{"*.json"});
    EXPECT_EQ(editor.themes.themeMessage, "");
    const int syncs = editor.settingsSyncs;
    editor.loop.runPending();
    EXPECT_EQ(editor.settingsSyncs, syncs + 1);  // also after a cancel

    writeTextFile(home.home() / "Moss.json", themeText(0x405040FF));
    editor.chooser.answer({home.home() / "Moss.json"});
    // A chosen file goes through the same adding path once the loop runs, so Moss becomes current.
    editor.themes.AddThemeFromFile();
    editor.loop.runPending();
    EXPECT_EQ(editor.themes.currentTheme.library_id, "Moss");
}

TEST(EditorThemes, DeletingTheSelectedUserTheme) {
    test::ScopedStorageHome home;
    ThemeEditor editor;
    writeTextFile(home.home() / "Moss.json", themeText(0x405040FF));
    editor.themes.AddThemeFile(home.home() / "Moss.json");
    ASSERT_EQ(editor.themes.currentTheme.library_id, "Moss");

    // Only a user theme gets a confirmation dialog, and its message quotes the theme name.
    editor.themes.RequestDeleteTheme();
    ASSERT_EQ(editor.dialogs.requests.size(), 1u);
    EXPECT_EQ(editor.dialogs.last().title, "Delete theme");
    EXPECT_EQ(editor.dialogs.last().message, "Delete theme \"Moss\" ?");
    EXPECT_EQ(editor.dialogs.last().confirmLabel, "Delete");
    // Confirming removes the file and returns both the editor and the stored choice to the default
    // record, named Default.
    editor.dialogs.confirm();
    EXPECT_FALSE(fs::exists(themesFolderPath() / "Moss.json"));
    EXPECT_EQ(editor.themes.currentTheme, ThemeRecord{});
    EXPECT_EQ(editor.themes.currentTheme.name, "Default");
    EXPECT_EQ(loadSelectedTheme(), ThemeRecord{});
    EXPECT_EQ(loadSelectedTheme().name, "Default");

    // A file that went away meanwhile is reported.
    editor.themes.AddThemeFile(home.home() / "Moss.json");
    editor.themes.RequestDeleteTheme();
    // The file is removed between the request and the confirmation. The failure is then reported
    // through themeMessage.
    fs::remove(themesFolderPath() / "Moss.json");
    editor.dialogs.confirm();
    EXPECT_EQ(editor.themes.themeMessage, "The theme file could not be deleted.");

    // The built-in theme cannot be deleted.
    editor.dialogs.requests.clear();
    // Selecting the default does not clear the earlier delete message, and Default is reported as
    // not a user theme.
    editor.themes.SelectTheme(ThemeRecord{});
    editor.themes.RequestDeleteTheme();
    EXPECT_TRUE(editor.dialogs.requests.empty());
    EXPECT_EQ(editor.themes.settingsThemeInfo(), (SettingsThemeInfo{"Default", false, "The theme file could not be deleted."}));
}

TEST(EditorThemes, FollowsTheStoredChoiceUntilAPresetNamesATheme) {
    test::ScopedStorageHome home;
    writeTextFile(themesFolderPath() / "01.Red.json", themeText(0xFF0000FF));
    ThemeEditor editor;
    // A first sync with no stored choice keeps the default record, even though 01.Red is
    // installed.
    editor.themes.SyncThemeFromFile(true);
    EXPECT_EQ(editor.themes.currentTheme, ThemeRecord{});

    // Another instance stores a theme.
    ASSERT_TRUE(saveSelectedTheme(themeWithBackground(0x00FF00FF)));
    // The file time is moved forward so that SyncThemeFromFile(false) sees a stored time different
    // from the one it recorded, and reloads. A look that matches no file gives an empty library
    // id.
    fs::last_write_time(selectedThemeFilePath(), fs::file_time_type::clock::now() + std::chrono::seconds(5));
    editor.themes.SyncThemeFromFile(false);
    EXPECT_EQ(editor.themes.currentTheme.rgba(PaletteKey::bg), 0x00FF00FFu);
    EXPECT_EQ(editor.themes.palette().color(PaletteKey::bg), ui::Color::fromRGB24(0x00FF00));
    EXPECT_EQ(editor.themes.CurrentThemeLibraryId(), "");  // not an installed theme

    // A preset's theme id takes over; the stored choice is no longer followed.
    editor.themes.ApplyDocumentTheme("unknown");
    EXPECT_EQ(editor.themes.currentTheme.rgba(PaletteKey::bg), 0x00FF00FFu);
    EXPECT_TRUE(editor.themes.followThemeFile);
    // A known id applies that theme and stops following, so a later stored change is ignored and
    // bg stays red.
    editor.themes.ApplyDocumentTheme("01.Red");
    EXPECT_FALSE(editor.themes.followThemeFile);
    EXPECT_EQ(editor.themes.CurrentThemeLibraryId(), "01.Red");
    ASSERT_TRUE(saveSelectedTheme(themeWithBackground(0x0000FFFF)));
    fs::last_write_time(selectedThemeFilePath(), fs::file_time_type::clock::now() + std::chrono::seconds(10));
    editor.themes.SyncThemeFromFile(false);
    EXPECT_EQ(editor.themes.currentTheme.rgba(PaletteKey::bg), 0xFF0000FFu);

    // Choosing a theme follows the file again.
    editor.themes.SelectTheme(ThemeRecord{});
    EXPECT_TRUE(editor.themes.followThemeFile);
    EXPECT_EQ(editor.themes.themeFileTime, selectedThemeFileTime());
}

// Background pictures are decoded with ApplyTheme(true). A 20 x 10 PNG yields a bitmap 20 pixels
// wide, and the palette marks that a picture is present.
TEST(EditorThemes, BackgroundPicturesAreBounded) {
    test::ScopedStorageHome home;
    ThemeEditor editor;
    ThemeRecord theme;
    theme.backgroundImage = ThemeImage{pngOfSize(20, 10), "image/png"};
    editor.themes.currentTheme = theme;
    editor.themes.ApplyTheme(true);
    ASSERT_TRUE(editor.themes.backgroundBitmap());
    EXPECT_EQ(editor.themes.backgroundBitmap()->pixelWidth(), 20);
    EXPECT_TRUE(editor.themes.palette().hasBackgroundImage);

    // A width of 8193 pixels gives no bitmap.
    theme.backgroundImage = ThemeImage{pngOfSize(8193, 1), "image/png"};
    editor.themes.currentTheme = theme;
    editor.themes.ApplyTheme(true);
    EXPECT_FALSE(editor.themes.backgroundBitmap());

    // Bytes that do not decode as a PNG also give no bitmap.
    theme.backgroundImage = ThemeImage{{1, 2, 3}, "image/png"};
    editor.themes.currentTheme = theme;
    editor.themes.ApplyTheme(true);
    EXPECT_FALSE(editor.themes.backgroundBitmap());
}

} // namespace
} // namespace kep::vst3::winui
