/*
 * Exercises the KepKnobTheme library against a temporary folder. Built-in themes come from
 * numbered .json files in the bundle resources folder and are cached for the process. User themes
 * come from a Themes folder under XDG_DATA_HOME and are read again only when the files there
 * change. Save, delete and lookup by id work across both lists. The ThemeLibrary fixture points
 * the bundle folder and XDG_DATA_HOME at a fresh directory and clears the process-wide caches
 * around each test, so tests never see each other's themes. The ThemeNames tests cover the free
 * functions that turn stems into display names, titles into file stems and files into signatures.
 */
#include "KepSampleEditor/Theme/KepKnobTheme.h"

#include "platform/BundleResources.h"
#include "platform/Error.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include "tests/support/TestPaths.h"

namespace kep {
namespace {

namespace fs = std::filesystem;

// Writes raw bytes and truncates any earlier content, so a test can rewrite the same path. The
// stream closes when the function returns, so the file is complete before anyone reads it.
void writeThemeText(const fs::path& file, std::string_view text) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << text;
}

// Gives the smallest theme document: for example, themeText("#222222") yields {"theme": {"bg":
// "#222222"}}.
std::string themeText(std::string_view bg) {
  return "{\"theme\": {\"bg\": \"" + std::string(bg) + "\"}}";
}

std::vector<std::string> ids(const std::vector<KepKnobTheme>& themes) {
  std::vector<std::string> result;
  for (const KepKnobTheme& theme : themes) result.push_back(theme.id.value_or("<none>"));
  return result;
}

// Sets a variable, or removes it when given nullopt, for one scope. On destruction it puts back
// the earlier value, or removes the variable again if it had been unset.
class ScopedEnv {
public:
  ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
    // The old value is copied into a string before setenv runs, because the pointer from getenv
    // may not stay valid once the environment changes.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      setenv(name, value->c_str(), 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

private:
  // Only the pointer is kept, so the name must outlive the object; the string literals used here
  // do.
  const char* name_;
  std::optional<std::string> old_;
};

// A fresh storage root and bundle resources folder for every test.
class ThemeLibrary : public testing::Test {
protected:
  // mkdtemp replaces the XXXXXX in place, which is why it is given pattern.data(). ASSERT ends the
  // test if no directory could be made.
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "kep-themes-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    resources_ = root_ / "Resources";
    fs::create_directories(resources_);
    // XDG_DATA_HOME is pointed at root_/data before the caches are reset, so the user themes
    // folder resolves inside the temporary root.
    dataHome_.emplace("XDG_DATA_HOME", (root_ / "data").string());
    platform::setBundleResourcesFolderForTesting(resources_);
    // The library caches are process-wide. Without this reset, a test would get the themes loaded
    // by an earlier test.
    KepKnobTheme::resetLibraryCachesForTesting();
    // Mirrors the folder the library is expected to build under the data home, so tests can put
    // files where userThemes() looks.
    themes_ = root_ / "data" / "Kep Music" / "Kep Sample" / "Themes";
  }

  void TearDown() override {
    // The caches are cleared before the environment is restored. remove_all is given an error_code
    // so that cleanup never throws.
    KepKnobTheme::resetLibraryCachesForTesting();
    dataHome_.reset();
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }

  void addResource(const std::string& file, std::string_view text) { writeThemeText(resources_ / file, text); }

  fs::path addUserTheme(const std::string& file, std::string_view text) {
    fs::create_directories(themes_);
    writeThemeText(themes_ / file, text);
    return themes_ / file;
  }

  fs::path root_;
  fs::path resources_;
  fs::path themes_;
  // Held in an optional so it can be made in SetUp once root_ is known, and destroyed at a chosen
  // point in TearDown.
  std::optional<ScopedEnv> dataHome_;
};

// Only files named as digits, a dot, a non-empty name and .json count. init_slot, Default, 12,
// "3." and the .txt file are ignored without a log line. Numbered files that do not parse as a
// theme are skipped with a log line. The result is ordered by file name, not by creation order.
TEST_F(ThemeLibrary, BuiltInThemesAreNumberedResources) {
  addResource("02.Studio.json", themeText("#222222"));
  addResource("01.Default.json", KepKnobTheme::exportJSON(KepKnobTheme::builtInDefault()));
  addResource("init_slot.json", themeText("#333333"));
  addResource("Default.json", themeText("#333333"));
  addResource("12.json", themeText("#333333"));
  addResource("3..json", themeText("#333333"));
  addResource("04.Broken.json", "{ not json");
  addResource("05.Notes.json", "{\"notes\": 1}");
  addResource("06.Text.txt", themeText("#333333"));

  testing::internal::CaptureStderr();
  const auto themes = KepKnobTheme::resourceThemes();
  const std::string log = testing::internal::GetCapturedStderr();

  // The id is the whole stem, while the name drops the number prefix.
  ASSERT_EQ(ids(themes), (std::vector<std::string>{"01.Default", "02.Studio"}));
  EXPECT_EQ(themes[0].name, "Default");
  EXPECT_EQ(themes[1].name, "Studio");
  EXPECT_FALSE(themes[0].isUserTheme);
  EXPECT_TRUE(themes[0].hasSameLook(KepKnobTheme::builtInDefault()));
  // rgba packs the parsed #222222 with full alpha in the low byte, giving 0x222222FF.
  EXPECT_EQ(themes[1].rgba(KepThemeColor::bg), 0x222222FFu);
  EXPECT_NE(log.find("[KepKnobTheme] theme file unreadable, skipped: 04.Broken.json\n"), std::string::npos);
  EXPECT_NE(log.find("[KepKnobTheme] theme file unreadable, skipped: 05.Notes.json\n"), std::string::npos);

  // Loaded once per process: later resource changes are not seen.
  fs::remove(resources_ / "02.Studio.json");
  EXPECT_EQ(KepKnobTheme::resourceThemes().size(), 2u);
}

// When no numbered file loads, the list holds exactly the built-in default and a log line is
// written, so the built-in list is never empty.
TEST_F(ThemeLibrary, NoBuiltInThemeFallsBackToTheDefault) {
  addResource("init_slot.json", "{}");
  testing::internal::CaptureStderr();
  const auto themes = KepKnobTheme::resourceThemes();
  const std::string log = testing::internal::GetCapturedStderr();
  ASSERT_EQ(themes.size(), 1u);
  EXPECT_EQ(themes[0], KepKnobTheme::builtInDefault());
  EXPECT_NE(log.find("[KepKnobTheme] no theme file in the bundle, using the built-in default only\n"),
            std::string::npos);
}

// Reads the resources shipped in the source tree. Renaming those files, adding a third one, or
// changing the first without changing builtInDefault makes this test fail.
TEST_F(ThemeLibrary, ShippedBuiltInThemesLoad) {
  platform::setBundleResourcesFolderForTesting(kep::test::sourceDir() + "/resources");
  const auto themes = KepKnobTheme::resourceThemes();
  ASSERT_FALSE(themes.empty());
  EXPECT_EQ(themes[0].id, "01.Default");
  EXPECT_EQ(themes[0].name, "Default");
  EXPECT_TRUE(themes[0].hasSameLook(KepKnobTheme::builtInDefault()));
  ASSERT_EQ(themes.size(), 2u);
  EXPECT_EQ(themes[1].name, "Night");
  EXPECT_FALSE(themes[1].hasSameLook(themes[0]));
}

// User themes accept any .json stem, including an upper-case extension, and skip other extensions
// and directories. They are sorted by id without regard to case: 05.Night, alpha, Beta, gamma, My
// Theme, x1.Night.
TEST_F(ThemeLibrary, UserThemesNamesAndOrder) {
  addResource("01.Default.json", themeText("#101113"));
  addUserTheme("gamma.json", themeText("#000003"));
  addUserTheme("Beta.json", themeText("#000002"));
  addUserTheme("alpha.json", themeText("#000001"));
  addUserTheme("My Theme.JSON", themeText("#000004"));
  addUserTheme("05.Night.json", themeText("#000005"));
  addUserTheme("x1.Night.json", themeText("#000006"));
  addUserTheme("notes.json", "{\"unrelated\": true}");
  addUserTheme("readme.txt", themeText("#000007"));
  // A directory whose name looks like a theme file must be passed over rather than read.
  fs::create_directories(themes_ / "folder.json");

  testing::internal::CaptureStderr();
  const auto user = KepKnobTheme::userThemes();
  const std::string log = testing::internal::GetCapturedStderr();

  EXPECT_EQ(ids(user), (std::vector<std::string>{"05.Night", "alpha", "Beta", "gamma", "My Theme", "x1.Night"}));
  EXPECT_EQ(user[0].name, "Night");
  EXPECT_EQ(user[4].name, "My Theme");
  // "x1" is not all digits, so the stem is kept whole as the name.
  EXPECT_EQ(user[5].name, "x1.Night");
  for (const KepKnobTheme& theme : user) EXPECT_TRUE(theme.isUserTheme);
  EXPECT_NE(log.find("[KepKnobTheme] theme file unreadable, skipped: notes.json\n"), std::string::npos);

  const auto all = KepKnobTheme::library();
  // library() lists the built-ins first, then the user themes: 1 + 6 = 7.
  ASSERT_EQ(all.size(), 7u);
  EXPECT_EQ(all[0].id, "01.Default");
  EXPECT_FALSE(all[0].isUserTheme);
  EXPECT_EQ(all[1].id, "05.Night");
}

TEST_F(ThemeLibrary, FilesInsideThemeFilesAreNotTrusted) {
  // The library names a theme after its file, not after the name inside it.
  addUserTheme("Night.json", "{\"theme\": {\"name\": \"Day\", \"library_id\": \"01.Default\", \"bg\": \"#000000\"}}");
  const auto user = KepKnobTheme::userThemes();
  ASSERT_EQ(user.size(), 1u);
  // Both the name and the id come from the stem "Night". The "Day" name and the "01.Default"
  // library_id inside the file are ignored, so a user file cannot take a built-in id.
  EXPECT_EQ(user[0].name, "Night");
  EXPECT_EQ(user[0].id, "Night");
}

TEST_F(ThemeLibrary, OversizedAndInvalidFilesAreSkipped) {
  const fs::path big = addUserTheme("Big.json", themeText("#000001"));
  // resize_file pads with zero bytes, so the file starts as a valid theme. It is refused for its
  // size alone.
  fs::resize_file(big, KepKnobTheme::kMaxThemeFileBytes + 1);  // valid start, sparse tail
  // The lone \xe9 byte is not valid UTF-8, so the whole file is skipped.
  addUserTheme("Latin1.json", "{\"name\": \"caf\xe9\", \"bg\": \"#000001\"}");
  addUserTheme("Ok.json", themeText("#000001"));
  testing::internal::CaptureStderr();
  const auto user = KepKnobTheme::userThemes();
  const std::string log = testing::internal::GetCapturedStderr();
  EXPECT_EQ(ids(user), (std::vector<std::string>{"Ok"}));
  EXPECT_NE(log.find("skipped: Big.json"), std::string::npos);
  EXPECT_NE(log.find("skipped: Latin1.json"), std::string::npos);
}

TEST_F(ThemeLibrary, UserThemesAreReadAgainOnlyWhenFilesChange) {
  const fs::path file = addUserTheme("Night.json", themeText("#000001"));
  const fs::path other = addUserTheme("Day.json", themeText("#000009"));
  // Index 1 is Night because the sorted order is Day, Night.
  ASSERT_EQ(KepKnobTheme::userThemes()[1].rgba(KepThemeColor::bg), 0x000001FFu);

  // Rewrite the content but keep the modification time: the cached themes stay.
  const auto time = fs::last_write_time(file);
  writeThemeText(file, themeText("#000002"));
  fs::last_write_time(file, time);
  EXPECT_EQ(KepKnobTheme::userThemes()[1].rgba(KepThemeColor::bg), 0x000001FFu);

  // Touching another file reloads the whole folder.
  fs::last_write_time(other, time + std::chrono::seconds(5));
  // The check covers every file in the folder. A newer time on Day.json reloads Night.json as
  // well, which picks up the #000002 written earlier.
  EXPECT_EQ(KepKnobTheme::userThemes()[1].rgba(KepThemeColor::bg), 0x000002FFu);

  // Removing a file reloads as well.
  fs::remove(other);
  EXPECT_EQ(ids(KepKnobTheme::userThemes()), (std::vector<std::string>{"Night"}));
}

// With XDG_DATA_HOME removed and HOME empty there is no folder. Listing is empty, save throws
// kFileNoSuchFile and delete quietly does nothing. These locals restore the environment before
// TearDown runs.
TEST_F(ThemeLibrary, NoStorageRoot) {
  ScopedEnv noDataHome("XDG_DATA_HOME", std::nullopt);
  ScopedEnv noHome("HOME", "");
  EXPECT_TRUE(KepKnobTheme::userThemes().empty());
  EXPECT_FALSE(KepKnobTheme::userThemesFolder());
  try {
    KepKnobTheme::saveUserTheme("{}", KepKnobTheme::builtInDefault(), "/tmp/x.json");
    ADD_FAILURE() << "saved without a storage root";
  } catch (const platform::PlatformError& error) {
    EXPECT_EQ(error.error().code, platform::Error::kFileNoSuchFile);
  }
  KepKnobTheme user = KepKnobTheme::builtInDefault();
  user.isUserTheme = true;
  user.id = "Night";
  EXPECT_NO_THROW(KepKnobTheme::deleteUserTheme(user));
}

// Ids match exactly and with case. The lowercase "night", the display name "Studio" and the empty
// string all find nothing.
TEST_F(ThemeLibrary, LookupsById) {
  addResource("01.Default.json", themeText("#101113"));
  addResource("02.Studio.json", themeText("#222222"));
  addUserTheme("Night.json", themeText("#000001"));
  EXPECT_EQ(KepKnobTheme::libraryTheme("02.Studio")->name, "Studio");
  EXPECT_TRUE(KepKnobTheme::libraryTheme("Night")->isUserTheme);
  EXPECT_FALSE(KepKnobTheme::libraryTheme("night"));
  EXPECT_FALSE(KepKnobTheme::libraryTheme("Studio"));
  EXPECT_FALSE(KepKnobTheme::libraryTheme(""));
}

// findInLibrary returns the entry with the probe's id when its look matches. Otherwise it returns
// the first entry with the same look in library order, so 02.Studio comes before Twin. With no
// matching look it returns nullopt. It always returns the library's own copy.
TEST_F(ThemeLibrary, FindInLibrary) {
  addResource("01.Default.json", themeText("#101113"));
  addResource("02.Studio.json", themeText("#222222"));
  addUserTheme("Night.json", themeText("#000001"));
  addUserTheme("Twin.json", themeText("#222222"));  // same look as Studio
  const auto studio = *KepKnobTheme::libraryTheme("02.Studio");
  const auto night = *KepKnobTheme::libraryTheme("Night");

  struct Case {
    const char* what;
    std::optional<std::string> id;
    const KepKnobTheme* look;
    std::optional<std::string> found;
  };
  // Parsed over the built-in default with a bg that no library theme has.
  const KepKnobTheme other = KepKnobTheme::parse(themeText("#999999"), KepKnobTheme::builtInDefault()).theme;
  const Case cases[] = {
      {"same id and look", "Twin", &studio, "Twin"},
      {"no id, first of that look", std::nullopt, &studio, "02.Studio"},
      {"no id, look of a user theme", std::nullopt, &night, "Night"},
      {"id of another look", "Night", &studio, "02.Studio"},
      {"unknown id", "Gone", &night, "Night"},
      {"no such look", "Night", &other, std::nullopt},
  };
  for (const Case& c : cases) {
    KepKnobTheme probe = *c.look;
    probe.id = c.id;
    probe.name = "from a preset";
    // The name and the user flag are overwritten to show that matching ignores them.
    probe.isUserTheme = false;
    const auto found = KepKnobTheme::findInLibrary(probe);
    ASSERT_EQ(found.has_value(), c.found.has_value()) << c.what;
    if (found) {
      EXPECT_EQ(found->id, c.found) << c.what;
      EXPECT_NE(found->name, "from a preset") << c.what;  // the library's own value
    }
  }
}

// The file stem comes from themeFileStem of the name. A nullopt or whitespace-only name uses the
// stem of the source path instead. A name that cleans to nothing gives "theme". The returned theme
// has id = stem and name = stem without its number prefix, so 07.Dusk.json shows as "Dusk".
TEST_F(ThemeLibrary, SaveUserTheme) {
  KepKnobTheme theme = KepKnobTheme::parse(themeText("#000001"), KepKnobTheme::builtInDefault()).theme;
  struct Case {
    std::optional<std::string> name;
    std::string source;
    std::string stem;
    std::string displayName;
  };
  // 200 characters are cut to 120.
  const std::string long200(200, 'a');
  std::string wide;  // 120 three-byte characters would exceed a file name
  // 130 three-byte characters make 390 bytes. The stem is cut to 249 bytes, which is 83 whole
  // characters, so a byte limit applies here before the 120-character one.
  for (int i = 0; i < 130; ++i) wide += "\xe6\x97\xa5";
  const Case cases[] = {
      {"../My:Theme", "/in/x.json", "MyTheme", "MyTheme"},
      {std::nullopt, "/in/Night Sky.json", "Night Sky", "Night Sky"},
      {"  \n ", "/in/Blank.json", "Blank", "Blank"},
      {long200, "/in/x.json", std::string(120, 'a'), std::string(120, 'a')},
      {" . .. ", "/in/x.json", "theme", "theme"},
      {"07.Dusk", "/in/x.json", "07.Dusk", "Dusk"},
      {"Tab\tand\x7f" "Del\\Slash", "/in/x.json", "TabandDelSlash", "TabandDelSlash"},
      {wide, "/in/x.json", wide.substr(0, 249), wide.substr(0, 249)},
  };
  for (const Case& c : cases) {
    theme.name = c.name;
    const std::string text = "{\"bg\": \"#000001\", \"saved\": true}";
    const KepKnobTheme saved = KepKnobTheme::saveUserTheme(text, theme, c.source);
    EXPECT_EQ(saved.id, c.stem);
    EXPECT_EQ(saved.name, c.displayName);
    EXPECT_TRUE(saved.isUserTheme);
    EXPECT_TRUE(saved.hasSameLook(theme));
    const fs::path file = themes_ / (c.stem + ".json");
    EXPECT_EQ(saved.sourceFile, file);
    std::ifstream in(file);
    std::string written((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(written, text) << c.stem;  // the caller's text, unchanged
  }
  // Saved themes appear in the library under their stem.
  EXPECT_TRUE(KepKnobTheme::libraryTheme("Night Sky"));
  EXPECT_EQ(KepKnobTheme::libraryTheme("07.Dusk")->name, "Dusk");

  // A second save of the same name replaces the file.
  theme.name = "MyTheme";
  KepKnobTheme::saveUserTheme(themeText("#000002"), theme, "/in/x.json");
  EXPECT_EQ(KepKnobTheme::libraryTheme("MyTheme")->rgba(KepThemeColor::bg), 0x000002FFu);
}

TEST_F(ThemeLibrary, SaveFailsWhenTheFolderCannotBeMade) {
  fs::create_directories(themes_.parent_path());
  // A regular file where the Themes folder belongs makes folder creation fail, and save reports it
  // as PlatformError.
  writeThemeText(themes_, "a file where the folder belongs");
  KepKnobTheme theme = KepKnobTheme::builtInDefault();
  EXPECT_THROW(KepKnobTheme::saveUserTheme("{}", theme, "/in/x.json"), platform::PlatformError);
}

TEST_F(ThemeLibrary, DeleteRemovesTheFileTheThemeCameFrom) {
  // Two files whose stems are both Night differ only in the case of the extension. Both are listed
  // with id "Night", so delete must go by sourceFile and not by id.
  addUserTheme("Night.JSON", themeText("#000001"));
  addUserTheme("Night.json", themeText("#000002"));
  addUserTheme("Day.json", themeText("#000003"));
  const auto user = KepKnobTheme::userThemes();
  ASSERT_EQ(ids(user), (std::vector<std::string>{"Day", "Night", "Night"}));
  const auto upper = std::find_if(user.begin(), user.end(), [](const KepKnobTheme& t) {
    return t.rgba(KepThemeColor::bg) == 0x000001FFu;
  });
  ASSERT_NE(upper, user.end());

  KepKnobTheme::deleteUserTheme(*upper);
  EXPECT_FALSE(fs::exists(themes_ / "Night.JSON"));
  EXPECT_TRUE(fs::exists(themes_ / "Night.json"));
  EXPECT_TRUE(fs::exists(themes_ / "Day.json"));

  // Already gone: the file system's error reaches the caller.
  try {
    KepKnobTheme::deleteUserTheme(*upper);
    ADD_FAILURE() << "deleting a missing file succeeded";
  } catch (const platform::PlatformError& error) {
    EXPECT_EQ(error.error().code, platform::Error::kFileNoSuchFile);
    EXPECT_FALSE(error.error().message.empty());
  }
}

// A theme that is not a user theme, or one without an id, is ignored without throwing. Paths that
// resolve outside the Themes folder throw and leave the outside file untouched.
TEST_F(ThemeLibrary, DeleteTouchesNothingButUserThemeFiles) {
  addUserTheme("Night.json", themeText("#000001"));
  const fs::path outside = root_ / "precious.json";
  writeThemeText(outside, "{}");

  KepKnobTheme builtIn = *KepKnobTheme::libraryTheme("Night");
  builtIn.isUserTheme = false;
  KepKnobTheme::deleteUserTheme(builtIn);
  KepKnobTheme noId = *KepKnobTheme::libraryTheme("Night");
  noId.id.reset();
  KepKnobTheme::deleteUserTheme(noId);
  EXPECT_TRUE(fs::exists(themes_ / "Night.json"));

  // Without a source file the id names the file; an id that leaves the folder is refused.
  KepKnobTheme byId;
  byId.isUserTheme = true;
  byId.id = "../../../../precious";
  EXPECT_THROW(KepKnobTheme::deleteUserTheme(byId), platform::PlatformError);
  KepKnobTheme elsewhere = *KepKnobTheme::libraryTheme("Night");
  elsewhere.sourceFile = outside;
  EXPECT_THROW(KepKnobTheme::deleteUserTheme(elsewhere), platform::PlatformError);
  EXPECT_TRUE(fs::exists(outside));

  byId.id = "Night";
  KepKnobTheme::deleteUserTheme(byId);
  EXPECT_FALSE(fs::exists(themes_ / "Night.json"));
}

// The leading run of Unicode decimal digits and the first dot are stripped only when both a digit
// run and a non-empty rest exist. For example, "1.2.3" gives "2.3", while "01." and ".Dark" stay
// whole.
TEST(ThemeNames, SplitNumberedStem) {
  const std::pair<const char*, const char*> cases[] = {
      {"01.Default", "Default"}, {"05.Night", "Night"}, {"x1.Night", "x1.Night"},
      {"1a.Dark", "1a.Dark"},    {".Dark", ".Dark"},    {"01.", "01."},
      {"12", "12"},              {"3.", "3."},          {"1.2.3", "2.3"},
      {"\xd9\xa0\xd9\xa1.Arabic", "Arabic"},  // Arabic-Indic digits are numbers too
      {"\xe2\x85\xab.Roman", "Roman"},        // so is a Roman numeral
      {"", ""},
  };
  for (const auto& [stem, name] : cases) EXPECT_EQ(splitNumberedStem(stem), name) << stem;
}

// Separators, colons, control and format characters and invalid bytes are dropped. Surrounding
// spaces and leading dots are trimmed, and an empty result becomes "theme". Removing \xff keeps
// both spaces, giving "bad  byte".
TEST(ThemeNames, ThemeFileStem) {
  const std::pair<std::string, std::string> cases[] = {
      {"../My:Theme", "MyTheme"},      {"", "theme"},       {"...", "theme"},
      {" \t\n", "theme"},              {"a/b\\c:d", "abcd"}, {"  ..My Theme  ", "My Theme"},
      {"Zero\xe2\x80\x8bWidth", "ZeroWidth"},  // format characters go with control characters
      {"bad \xff byte", "bad  byte"},
  };
  for (const auto& [title, stem] : cases) EXPECT_EQ(themeFileStem(title), stem) << title;
  // 120 characters at most, counted as the user sees them: e + combining acute is one.
  std::string accents, expected;
  // 60 accented letters plus 90 'a' make 150 visible characters in 270 bytes. The cut at 120 keeps
  // the 60 accented letters and 60 'a'.
  for (int i = 0; i < 60; ++i) accents += "e\xcc\x81";
  expected = accents + std::string(60, 'a');
  accents += std::string(90, 'a');
  EXPECT_EQ(themeFileStem(accents), expected);
  EXPECT_EQ(themeFileStem(". .. .Hidden"), "Hidden");
}

TEST(ThemeNames, Signature) {
  std::string pattern = (fs::temp_directory_path() / "kep-signature-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const fs::path file = fs::path(pattern) / "Night.json";
  writeThemeText(file, "{}");
  // 2001-01-01 plus 1.5 s.
  const auto when = std::chrono::file_clock::from_sys(
      std::chrono::sys_time<std::chrono::milliseconds>(std::chrono::milliseconds(978307201500)));
  fs::last_write_time(file, when);
  // The signature is the file name, a bar, and seconds with one decimal. Adding 500 ms gives 2.0.
  // A missing file gives 0.0 instead of throwing.
  EXPECT_EQ(themeFileSignature(file), "Night.json|1.5");
  fs::last_write_time(file, when + std::chrono::milliseconds(500));
  EXPECT_EQ(themeFileSignature(file), "Night.json|2.0");
  EXPECT_EQ(themeFileSignature(fs::path(pattern) / "Gone.json"), "Gone.json|0.0");
  fs::remove_all(pattern);
}

} // namespace
} // namespace kep
